#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tesmyr::fuzz {

// The choices a target makes for one input (which element to change, what to put there).
// They are read from the input's end backwards, so that its front stays the text under test
// and a page from the seed corpus is tested whole; past the input's start they come from a
// generator seeded by the whole input, so a short input still makes every choice.
class FuzzChoices
{
public:
    explicit FuzzChoices(const QByteArray &input);

    quint8 byte();
    // A number in [0, n); 0 when n is not positive.
    int below(int n);
    bool oneIn(int n) { return below(n) == 0; }

private:
    const QByteArray &m_input;
    qsizetype m_next;
    quint64 m_state;
};

} // namespace tesmyr::fuzz
