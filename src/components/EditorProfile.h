#pragma once

#include <QString>

class QWebEngineProfile;

namespace tesmyr {

// The web engine profile every visual editor shares: page scripts off, our editing layer
// injected into the isolated world of every page, and the page scheme served from memory.
class EditorProfile
{
public:
    static QWebEngineProfile *instance();
    // The editing layer's code as it is put into every page: the web channel's client, the
    // protocol tables and our files, in one function scope.
    static QString layerSource();
};

} // namespace tesmyr
