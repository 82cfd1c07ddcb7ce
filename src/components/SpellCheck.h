#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tesmyr {

// The web engine's own spell checker, shared by every visual editor (it belongs to their one
// profile): misspelled words are underlined in the view only, never marked in the page.
// Dictionaries are the engine's converted Hunspell files (<language>.bdic), found in the folder
// the engine reads at its start.
class SpellCheck : public QObject
{
    Q_OBJECT
public:
    static SpellCheck &instance();

    // Before the web engine starts: tells it where our dictionaries are when nobody else has
    // (the folder next to the program, else the installed data folder).
    static void locateDictionaries();
    // The folder the engine reads dictionaries from; empty when there is none.
    static QString dictionaryFolder();
    // The languages we have a dictionary for ("en-US"), sorted.
    static QStringList languages();

    // The dictionary for a page: the page's own language when it names one, else the user's
    // locale ("de_DE.UTF-8"; the C locale counts as English). An exact match first, then one of
    // the same language in another region; empty when there is none, since checking a page
    // against another language's words would mark nearly every word.
    static QString chooseLanguage(const QString &pageLanguage, const QString &localeName,
                                  const QStringList &available);

    bool isOn() const;
    QString language() const;
    // On with the dictionary `language`, or off when it is empty.
    void apply(const QString &language);

signals:
    void changed();

private:
    SpellCheck() = default;
};

} // namespace tesmyr
