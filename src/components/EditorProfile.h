#pragma once

class QWebEngineProfile;

namespace tesmyr {

// The web engine profile every visual editor shares: page scripts off, our editing layer
// injected into the isolated world of every page, and the page scheme served from memory.
class EditorProfile
{
public:
    static QWebEngineProfile *instance();
};

} // namespace tesmyr
