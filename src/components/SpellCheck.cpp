/*
 * Finds the folder of .bdic dictionaries, picks one of them for a page and switches the shared
 * profile's spell checker. locateDictionaries() sets an environment variable that
 * dictionaryFolder() reads later; languages() lists that folder in the form chooseLanguage() takes
 * as `available`. No state is kept here: isOn() and language() ask the profile, and apply()
 * changes it.
 */
#include "components/SpellCheck.h"

#include "components/EditorProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QWebEngineProfile>

namespace tesmyr {

namespace {

const char pathVariable[] = "QTWEBENGINE_DICTIONARIES_PATH";
const QString folderName = QStringLiteral("qtwebengine_dictionaries");

// "de_DE.UTF-8@euro" -> "de-DE".
QString languageTag(QString name)
{
    name = name.trimmed();
    // Whichever sign comes first ends the tag, so encoding and modifier go together.
    const int cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        name.truncate(cut);
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

// "de-CH" gives "de"; a tag without a hyphen comes back whole.
QString primary(const QString &tag) { return tag.section(QLatin1Char('-'), 0, 0); }

} // namespace

SpellCheck &SpellCheck::instance()
{
    static SpellCheck spellCheck;
    return spellCheck;
}

void SpellCheck::locateDictionaries()
{
    // A variable that is set but empty counts as unset.
    if (!qEnvironmentVariableIsEmpty(pathVariable))
        return;
    // The program may not exist as an application object yet; its file is known all the same.
    const QDir programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QStringList candidates = {
        programFolder.filePath(folderName),
        programFolder.filePath(QStringLiteral(TESMYR_DATA_FROM_PROGRAM "/") + folderName),
    };
    for (const QString &folder : candidates) {
        if (QFileInfo(folder).isDir()) {
            qputenv(pathVariable, QFile::encodeName(QDir::cleanPath(folder)));
            return;
        }
    }
}

QString SpellCheck::dictionaryFolder()
{
    // In order of precedence. An unset variable gives an empty entry, which the loop skips.
    const QStringList candidates = {
        qEnvironmentVariable(pathVariable),
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') + folderName,
        QLibraryInfo::path(QLibraryInfo::DataPath) + QLatin1Char('/') + folderName,
    };
    for (const QString &folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return {};
}

QStringList SpellCheck::languages()
{
    const QString folder = dictionaryFolder();
    if (folder.isEmpty())
        return {};
    QStringList found;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files, QDir::Name))
        found << file.completeBaseName();
    return found;
}

QString SpellCheck::chooseLanguage(const QString &pageLanguage, const QString &localeName,
                                   const QStringList &available)
{
    QString wanted = languageTag(pageLanguage);
    if (wanted.isEmpty()) {
        wanted = languageTag(localeName);
        // languageTag() has already cut "C.UTF-8" down to "C", so comparing the bare names is
        // enough.
        if (wanted.isEmpty() || wanted == QLatin1String("C") || wanted == QLatin1String("POSIX"))
            wanted = QStringLiteral("en");
    }
    // Returns the spelling in `available`, not that of `tag`: "EN-us" yields "en-US".
    const auto find = [&available](const QString &tag) -> QString {
        for (const QString &language : available)
            if (language.compare(tag, Qt::CaseInsensitive) == 0)
                return language;
        return {};
    };
    if (const QString exact = find(wanted); !exact.isEmpty())
        return exact;
    // Only the language matches ("en", or "de-CH" with no Swiss dictionary): the user's own
    // region if it speaks that language, else the language's main one, else any.
    const QString locale = languageTag(localeName);
    // A page in "en" with the locale "en_GB.UTF-8" gets "en-GB" if there is such a dictionary.
    if (primary(locale).compare(primary(wanted), Qt::CaseInsensitive) == 0)
        if (const QString own = find(locale); !own.isEmpty())
            return own;
    // QLocale fills in the main region: "de" becomes "de_DE", then "de-DE".
    if (const QString main = find(languageTag(QLocale(primary(wanted)).name())); !main.isEmpty())
        return main;
    for (const QString &language : available)
        if (primary(language).compare(primary(wanted), Qt::CaseInsensitive) == 0)
            return language;
    return {};
}

bool SpellCheck::isOn() const { return EditorProfile::instance()->isSpellCheckEnabled(); }

QString SpellCheck::language() const
{
    // value(0) gives an empty string when the profile lists no language.
    return isOn() ? EditorProfile::instance()->spellCheckLanguages().value(0) : QString();
}

void SpellCheck::apply(const QString &language)
{
    QWebEngineProfile *profile = EditorProfile::instance();
    const bool on = !language.isEmpty();
    // Nothing to do, and no signal, when the state is already as asked; the language matters only
    // while on.
    if (on == profile->isSpellCheckEnabled() && (!on || profile->spellCheckLanguages() == QStringList{language}))
        return;
    // Turning off leaves the profile's language list as it was; language() hides it by asking
    // isOn() first.
    if (on)
        profile->setSpellCheckLanguages({language});
    profile->setSpellCheckEnabled(on);
    emit changed();
}

} // namespace tesmyr
