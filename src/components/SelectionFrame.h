#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

namespace tesmyr {

// The frames around the selected controls (images, form fields, positioned blocks): a dashed
// outline along each one's outermost pixels with eight handles, squares of handleSize centred
// on its corners and the middles of its sides. Drawn over the web view instead of in the page,
// so the page's markup never carries them. The editing layer finds the handles under the mouse
// by the same geometry.
class SelectionFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int handleSize = 6;

    explicit SelectionFrame(QWidget *parent);
    // Frames around these rectangles of the parent; the first is the primary selection.
    void showAround(const QList<QRect> &rects);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRect> m_rects; // in this widget's coordinates
};

} // namespace tesmyr
