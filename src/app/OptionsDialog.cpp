/*
 * Builds a fixed-size dialog with two tab pages above a row of three buttons. The local helpers
 * create the pages and buttons with their object names, and the constructor places them. showModal
 * runs the dialog in a nested event loop: Cancel ends it through reject, while Apply opens a
 * message box on top and leaves the dialog open.
 */
#include "app/OptionsDialog.h"

#include "core/Settings.h"
#include "core/Twips.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tesmyr {

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and the dialog measures 619
// by 436 pixels.
constexpr int widthTwips = 9285;
constexpr int heightTwips = 6540;

// The layout makes the group box fill the page. The tab widget takes ownership of the page once it
// is added as a tab.
QWidget *page(const QString &frameName, const QString &frameTitle, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *frame = new QGroupBox(frameTitle, page);
    frame->setObjectName(frameName);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    return page;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(Twips::toPixelsX(widthTwips, this), Twips::toPixelsY(heightTwips, this));

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tbsOptions"));
    tabs->addTab(page(QStringLiteral("fraSample1"), QStringLiteral("Frame1"), tabs),
                 QStringLiteral("general Settings"));
    tabs->addTab(page(QStringLiteral("fraSample2"), QStringLiteral("Frame2"), tabs),
                 QStringLiteral("options"));

    // OK is the default button so that Enter cannot fall through to any other; with no
    // setting behind the pages there is nothing for it to commit, and it does not close.
    QPushButton *ok = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    ok->setDefault(true);

    QPushButton *cancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QPushButton *apply = button(QStringLiteral("cmdApply"), QStringLiteral("&Apply"), this);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::apply);

    // Created without a parent; addLayout below hands it to the dialog's layout. The leading
    // stretch pushes the buttons to the right.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);

    auto *layout = new QVBoxLayout(this);
    // The stretch factor of 1 gives the tabs the spare height, so the button row keeps its natural
    // height.
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
}

void OptionsDialog::showModal(QWidget *owner)
{
    // The dialog can live on the stack because exec returns only after it has closed.
    OptionsDialog dialog(owner);
    dialog.exec();
}

QString OptionsDialog::applyText()
{
    return QStringLiteral("Apply Code goes here to set options w/o closing dialog!");
}

void OptionsDialog::apply()
{
    QMessageBox box(QMessageBox::NoIcon, Settings::applicationTitle(), applyText(),
                    QMessageBox::Ok, this);
    box.exec();
}

} // namespace tesmyr
