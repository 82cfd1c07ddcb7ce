#pragma once

#include <QWidget>

namespace tesmyr {

// The frame around a selected control (image, form field, positioned block). Drawn over the
// web view instead of in the page, so the page's markup never carries it.
class SelectionFrame : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionFrame(QWidget *parent);
    void showAround(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tesmyr
