/*
 * Builds the About box and turns the application version into the text it shows. The constructor
 * creates the widgets as children of the dialog and then nests the layouts around them. showModal
 * keeps a dialog on the stack for one showing and returns when it is closed. The version text is
 * read while the box is built, so the application version must be set before then.
 */
#include "app/AboutDialog.h"

#include "core/Settings.h"
#include "app/SystemInfo.h"
#include "core/Twips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace tesmyr {

namespace {

// A twip is 1/1440 inch, so at 96 dpi the box comes to 405 by 319 pixels. The icon is measured in
// pixels from the start.
constexpr int widthTwips = 6075;
constexpr int heightTwips = 4785;
constexpr int iconPixels = 32;

// A sunken horizontal line draws its dark shade over its light one; fixing both colours keeps
// the grey-over-white etch on themes whose shades are nearly equal.
QFrame *etchedLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("linSeparator"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    QPalette shades = line->palette();
    shades.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    shades.setColor(QPalette::Light, Qt::white);
    line->setPalette(shades);
    return line;
}

} // namespace

AboutDialog::AboutDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tesmyr"));
    setFixedSize(Twips::toPixelsX(widthTwips, this), Twips::toPixelsY(heightTwips, this));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/AppIcon.svg")).pixmap(iconPixels, iconPixels));
    icon->setFixedSize(iconPixels, iconPixels);

    auto *title = new QLabel(Settings::applicationName(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    // By default a label guesses whether its text is rich; plain text shows markup characters as
    // they are.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setTextFormat(Qt::PlainText);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(sysInfo, &QPushButton::clicked, this, [this] { SystemInfo::launch(this); });

    // The inner layouts start without a parent; adding each to an outer one hands over its
    // ownership.
    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(iconPixels / 2);
    top->addLayout(texts, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    // The stretch of 1 gives spare height to the top row, which keeps the line and the buttons at
    // the bottom.
    layout->addLayout(top, 1);
    layout->addWidget(etchedLine(this));
    layout->addLayout(bottom);

    // Enter must land on OK even before the user has moved the focus anywhere.
    ok->setFocus();
}

void AboutDialog::showModal(QWidget *owner)
{
    AboutDialog dialog(owner);
    dialog.exec();
}

QString AboutDialog::versionText()
{
    // Missing parts count as 0, so "2.5" gives "Version 2.5.0", and a suffix after the numbers is
    // dropped. A text that begins with no number, an empty one included, is null and falls back to
    // 1.0.0.
    QVersionNumber number = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (number.isNull())
        number = QVersionNumber(1, 0, 0);
    return QStringLiteral("Version %1.%2.%3")
        .arg(number.majorVersion())
        .arg(number.minorVersion())
        .arg(number.microVersion());
}

} // namespace tesmyr
