/*
 * Lets the user edit a face, a size, a colour and three styles, and reports only what differs from
 * the values it started with. An absent starting value is shown as a blank, a neutral button text
 * or a half-checked box. m_initial stays untouched as the yardstick, and m_color holds the chosen
 * colour because its button only displays it. changes() does the comparing when called and does
 * not look at whether the dialog was accepted.
 */
#include "components/FontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tesmyr {

namespace {

QCheckBox *styleBox(const QString &name, const QString &text, const std::optional<bool> &state,
                    QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // A style only part of the selection has shows as such until the user decides.
    box->setTristate(!state.has_value());
    box->setCheckState(!state ? Qt::PartiallyChecked : (*state ? Qt::Checked : Qt::Unchecked));
    return box;
}

// No value means the style is to be left alone. An absent initial equals neither true nor false,
// so from a mixed start either definite choice is reported: mixed to unchecked gives false,
// checked to unchecked gives false, and checked to checked gives nothing.
std::optional<bool> changedStyle(const QCheckBox *box, const std::optional<bool> &initial)
{
    if (box->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    const bool on = box->checkState() == Qt::Checked;
    return initial == on ? std::nullopt : std::optional<bool>(on);
}

} // namespace

FontDialog::FontDialog(const FontData &initial, QWidget *parent)
    : QDialog(parent), m_initial(initial)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    setModal(true);

    m_face = new QFontComboBox(this);
    m_face->setObjectName(QStringLiteral("FontFace"));
    m_face->setEditable(true);
    // Replaces whatever font the box shows by itself. With no known face the field is blank, which
    // changes() takes as no choice.
    m_face->setEditText(initial.face.value_or(QString()));

    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->addItem(QString(), 0);
    for (int size = 1; size <= 7; ++size)
        m_size->addItem(QString::number(size), size);
    // findData answers -1 for a size outside the list, and max turns that into row 0, the blank
    // one. Size 3 sits in row 3; size 9 would show as blank, and changes() then reports no size.
    m_size->setCurrentIndex(std::max(0, m_size->findData(initial.size.value_or(0))));

    m_colorButton = new QPushButton(this);
    m_colorButton->setObjectName(QStringLiteral("FontColor"));
    // Without this, Enter with the focus on this button would open the picker instead of pressing
    // OK.
    m_colorButton->setAutoDefault(false);
    connect(m_colorButton, &QPushButton::clicked, this, &FontDialog::chooseColor);
    setColor(initial.color.value_or(QColor()));

    m_bold = styleBox(QStringLiteral("FontBold"), QStringLiteral("&Bold"), initial.bold, this);
    m_italic =
        styleBox(QStringLiteral("FontItalic"), QStringLiteral("&Italic"), initial.italic, this);
    m_underline = styleBox(QStringLiteral("FontUnderline"), QStringLiteral("&Underline"),
                           initial.underline, this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Face:"), m_face);
    form->addRow(QStringLiteral("&Size:"), m_size);
    form->addRow(QStringLiteral("&Colour:"), m_colorButton);
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    form->addRow(QStringLiteral("Style:"), styles);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FontDialog::setColor(const QColor &color)
{
    m_color = color;
    // An invalid colour stands for none chosen, and changes() then reports no colour.
    if (!color.isValid()) {
        m_colorButton->setText(QStringLiteral("Choose..."));
        m_colorButton->setIcon(QIcon());
        return;
    }
    m_colorButton->setText(color.name(QColor::HexRgb).toUpper());
    QPixmap swatch(16, 16);
    swatch.fill(color);
    // The one-pixel outline of a rectangle 15 wide covers columns 0 to 15, the full 16 of the
    // swatch. The painter is a temporary, so it has finished before the pixmap goes into the icon.
    QPainter(&swatch).drawRect(0, 0, 15, 15);
    m_colorButton->setIcon(QIcon(swatch));
}

void FontDialog::chooseColor()
{
    QColorDialog picker(m_color.isValid() ? m_color : QColor(Qt::black), this);
    picker.setObjectName(QStringLiteral("FontColorPicker"));
    // Cancelling keeps the previous colour and button.
    if (picker.exec() == QDialog::Accepted && picker.selectedColor().isValid())
        setColor(picker.selectedColor());
}

FontData FontDialog::changes() const
{
    FontData changes;
    const QString face = m_face->currentText().trimmed();
    // Emptying the field does not ask for the face to be removed; it counts as no change.
    if (!face.isEmpty() && face != m_initial.face.value_or(QString()))
        changes.face = face;
    const int size = m_size->currentData().toInt();
    if (size > 0 && size != m_initial.size.value_or(0))
        changes.size = size;
    // Compared by rgb(), since QColor's own comparison also tells apart equal colours held in
    // different models, such as RGB and HSV.
    if (m_color.isValid() && (!m_initial.color || m_initial.color->rgb() != m_color.rgb()))
        changes.color = m_color;
    changes.bold = changedStyle(m_bold, m_initial.bold);
    changes.italic = changedStyle(m_italic, m_initial.italic);
    changes.underline = changedStyle(m_underline, m_initial.underline);
    return changes;
}

} // namespace tesmyr
