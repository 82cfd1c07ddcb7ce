#include "app/HelpContents.h"

#include "core/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

namespace tesmyr {

namespace {

void tell(QWidget *owner, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace

void HelpContents::show(QWidget *owner, const QString &helpFile)
{
    show(owner, helpFile, [](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

void HelpContents::show(QWidget *owner, const QString &helpFile, const UrlOpener &open)
{
    if (helpFile.isEmpty()) {
        const QWidget *window = owner ? owner->window() : nullptr;
        // A maximized document window adds " - [its caption]" to the main window's title;
        // the message carries the main window's own caption.
        static const QRegularExpression documentSuffix(QStringLiteral(" - \\[.*\\]$"));
        const QString caption = window && !window->windowTitle().isEmpty()
                                    ? window->windowTitle().remove(documentSuffix)
                                    : QStringLiteral("Tesmyr");
        tell(owner, QMessageBox::Information, caption, noHelpText());
        return;
    }

    // Desktop viewers are started detached and report success even for a file that is not
    // there, so a missing file is caught here, where the message can still name it.
    const QString shown = QDir::toNativeSeparators(helpFile);
    QString error;
    if (!QFileInfo(helpFile).isFile())
        error = QStringLiteral("The help file \"%1\" was not found.").arg(shown);
    else if (!open || !open(QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath())))
        error = QStringLiteral("The help file \"%1\" could not be opened.").arg(shown);
    if (!error.isEmpty())
        tell(owner, QMessageBox::NoIcon, Settings::applicationTitle(), error);
}

QString HelpContents::noHelpText()
{
    return QStringLiteral(
        "Unable to display Help Contents. There is no Help associated with this project.");
}

} // namespace tesmyr
