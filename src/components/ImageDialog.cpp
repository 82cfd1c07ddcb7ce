/*
 * Shows a modal form for an image's source, alternative text, size and border, and returns the
 * entries as an ImageData of plain texts. The source is typed or picked through browse(), which
 * turns the chosen file into an address with the document's path at hand. Either way the source
 * field's textChanged leads to updateButtons(), so OK follows the source alone. The caller reads
 * value() once the dialog has been accepted.
 */
#include "components/ImageDialog.h"

#include "components/FileAddress.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

namespace tesmyr {

namespace {

// The parent owns the returned field, so the dialog never deletes its fields itself.
QLineEdit *field(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

ImageDialog::ImageDialog(const ImageData &initial, const QString &documentFile, QWidget *parent)
    : QDialog(parent), m_documentFile(documentFile)
{
    setObjectName(QStringLiteral("ImageDialog"));
    setWindowTitle(QStringLiteral("Image"));
    setModal(true);

    m_src = field(QStringLiteral("ImageSource"), initial.src, this);
    m_alt = field(QStringLiteral("ImageAlt"), initial.alt, this);
    m_width = field(QStringLiteral("ImageWidth"), initial.width, this);
    m_height = field(QStringLiteral("ImageHeight"), initial.height, this);
    m_border = field(QStringLiteral("ImageBorder"), initial.border, this);
    // A size is pixels or a percentage of the space around the image.
    const QRegularExpression length(QStringLiteral("\\d{0,5}%?"));
    // The validator matches the whole text, so "120", "50%" and an empty field pass, while a sixth
    // digit or a unit such as "px" cannot be typed.
    m_width->setValidator(new QRegularExpressionValidator(length, m_width));
    m_height->setValidator(new QRegularExpressionValidator(length, m_height));
    // Up to three digits and no percent sign, unlike the two sizes.
    m_border->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_border));
    // Only a hint in an empty field: value() then returns an empty text, not "none".
    for (QLineEdit *size : {m_width, m_height, m_border})
        size->setPlaceholderText(QStringLiteral("none"));

    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("BrowseImage"));
    // Keeps Enter in a text field from opening the file chooser.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &ImageDialog::browse);
    auto *source = new QHBoxLayout;
    source->addWidget(m_src, 1);
    source->addWidget(browse);
    // Tab goes along the source row before the rows below it.
    QWidget::setTabOrder(m_src, browse);
    // The button was created after all the fields, so without these two calls Tab would reach it
    // only after the border field.
    QWidget::setTabOrder(browse, m_alt);

    auto *form = new QFormLayout;
    // A label before a row of several fields needs its field named to show its access key.
    auto *sourceLabel = new QLabel(QStringLiteral("&Source:"), this);
    sourceLabel->setBuddy(m_src);
    form->addRow(sourceLabel, source);
    form->addRow(QStringLiteral("&Alternative text:"), m_alt);
    form->addRow(QStringLiteral("&Width:"), m_width);
    form->addRow(QStringLiteral("&Height:"), m_height);
    form->addRow(QStringLiteral("B&order:"), m_border);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_src, &QLineEdit::textChanged, this, &ImageDialog::updateButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_src->setFocus();
    // The initial source raised no signal that was connected, so a dialog opened without one needs
    // this call to start with OK disabled.
    updateButtons();
}

ImageData ImageDialog::value() const
{
    ImageData image;
    // Trimmed just as updateButtons() tests it, so a source that enabled OK is not empty here. The
    // other texts are returned as they stand in their fields.
    image.src = m_src->text().trimmed();
    image.alt = m_alt->text();
    image.width = m_width->text();
    image.height = m_height->text();
    image.border = m_border->text();
    return image;
}

QString ImageDialog::sourceForFile(const QString &imageFile, const QString &documentFile)
{
    return FileAddress::forFile(imageFile, documentFile);
}

void ImageDialog::browse()
{
    // For a document at /home/a/page.html the chooser opens in /home/a; with no document file the
    // empty text leaves the folder to Qt.
    const QString start =
        m_documentFile.isEmpty() ? QString() : QFileInfo(m_documentFile).absolutePath();
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Choose Image"), start,
        QStringLiteral(
            "Images (*.png *.jpg *.jpeg *.gif *.bmp *.svg *.webp *.ico);;All Files (*)"));
    // A cancelled chooser returns an empty name, and the source already entered then stays.
    // Otherwise setText() raises textChanged, which also brings OK up to date.
    if (!file.isEmpty())
        m_src->setText(sourceForFile(file, m_documentFile));
}

void ImageDialog::updateButtons()
{
    m_ok->setEnabled(!m_src->text().trimmed().isEmpty());
}

} // namespace tesmyr
