#pragma once

#include <QObject>

namespace tesmyr {

class CommandSet;
class DocumentHost;
class DocumentRegistry;

// The "SpellCheck" switch, and the engine's checker kept in step with it: on while the switch
// is, with the dictionary for the language of the page in front (its `lang`, else the user's
// locale); off where we have no dictionary for that language.
class SpellChecking : public QObject
{
    Q_OBJECT
public:
    SpellChecking(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                  QObject *parent = nullptr);

    void switchSpellCheck();
    // Sets the engine's checker from the switch and the active page.
    void update();

private:
    DocumentHost *m_host;
};

} // namespace tesmyr
