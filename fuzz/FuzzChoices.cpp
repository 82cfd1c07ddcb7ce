/*
 * Hashes the input into a state, hands out its bytes and then generated ones, and folds up to
 * three into a range.
 */
#include "FuzzChoices.h"

namespace tesmyr::fuzz {

FuzzChoices::FuzzChoices(const QByteArray &input)
    : m_input(input), m_next(input.size() - 1), m_state(0xcbf29ce484222325ULL)
{
    for (const char c : input)
        m_state = (m_state ^ quint8(c)) * 0x100000001b3ULL;
    // Xorshift turns zero into zero, so a zero state would repeat forever.
    if (!m_state)
        m_state = 1;
}

quint8 FuzzChoices::byte()
{
    if (m_next >= 0)
        return quint8(m_input.at(m_next--));
    // xorshift64: enough for choices, and the same on every machine.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return quint8(m_state >> 32);
}

int FuzzChoices::below(int n)
{
    if (n <= 0)
        return 0;
    quint32 value = byte();
    // For n = 300, bytes 1 and 44 make 300, which wraps to 0.
    if (n > 0xFF)
        value = value << 8 | byte();
    if (n > 0xFFFF)
        value = value << 8 | byte();
    return int(value % quint32(n));
}

} // namespace tesmyr::fuzz
