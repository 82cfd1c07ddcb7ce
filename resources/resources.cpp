// Anchor for the resource library; the icons themselves are compiled in by qt_add_resources.
namespace tesmyr {
int resourcesAnchor() { return 0; }
}
