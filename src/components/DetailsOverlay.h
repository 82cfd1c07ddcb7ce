#pragma once

#include "components/EditorState.h"

#include <QList>
#include <QWidget>

namespace tesmyr {

// Draws the glyphs of comments, line breaks and hidden fields over the visual editor's view while details
// are shown; the page itself is never changed for them.
class DetailsOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit DetailsOverlay(QWidget *parent);
    void setMarkers(const QList<DetailMarker> &markers);
    int markerCount() const { return m_markers.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DetailMarker> m_markers;
};

} // namespace tesmyr
