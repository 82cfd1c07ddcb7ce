#pragma once

#include <QColor>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;

namespace tesmyr {

// Character formatting; an absent part is unknown (mixed in the selection) or left as it is.
struct FontData
{
    std::optional<QString> face;
    std::optional<int> size; // 1 to 7
    std::optional<QColor> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
};

// Sets the face, size, colour and style of the selected text.
class FontDialog : public QDialog
{
    Q_OBJECT
public:
    FontDialog(const FontData &initial, QWidget *parent = nullptr);

    // Only what the user changed, so that applying it leaves every other format as it was.
    FontData changes() const;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

private:
    void chooseColor();

    FontData m_initial;
    QColor m_color;
    QFontComboBox *m_face = nullptr;
    QComboBox *m_size = nullptr;
    QPushButton *m_colorButton = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
};

} // namespace tesmyr
