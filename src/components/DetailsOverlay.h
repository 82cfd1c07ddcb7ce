#pragma once

#include <QJsonArray>
#include <QWidget>

namespace tesmyr {

// Draws the glyphs of comments, line breaks and hidden fields over the visual editor's view while details
// are shown; the page itself is never changed for them.
class DetailsOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit DetailsOverlay(QWidget *parent);
    // Markers as the editing layer reports them: [{kind: "comment"|"break"|"hidden", x, y}].
    void setMarkers(const QJsonArray &markers);
    int markerCount() const { return m_markers.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QJsonArray m_markers;
};

} // namespace tesmyr
