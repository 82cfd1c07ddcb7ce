#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

namespace tesmyr {

// Shades the cells of a selected cell range over the visual editor's view. The page is never
// changed for it: the layer reports where the cells are, this draws them.
class CellRangeOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit CellRangeOverlay(QWidget *parent);
    // The cells in view coordinates; none hides the overlay.
    void setCells(const QList<QRect> &cells);
    const QList<QRect> &cells() const { return m_cells; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRect> m_cells;
};

} // namespace tesmyr
