#pragma once

#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace tesmyr {

// The Help Contents command.
class HelpContents
{
public:
    using UrlOpener = std::function<bool(const QUrl &url)>;

    // Opens helpFile with the desktop's viewer. With no help file, says so in an information
    // box titled with the owner's window caption; when the file is missing or cannot be
    // opened, says why in a box titled with the application's name.
    static void show(QWidget *owner, const QString &helpFile);
    // As above, opening the file with open instead of the desktop's viewer.
    static void show(QWidget *owner, const QString &helpFile, const UrlOpener &open);

    static QString noHelpText();
};

} // namespace tesmyr
