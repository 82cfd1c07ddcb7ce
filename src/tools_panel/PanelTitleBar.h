#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tesmyr {

// picRightPanTitle, the tools panel's title bar: a gradient with the caption and two small
// buttons, which the panel's layout pass places at its right end.
class PanelTitleBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int heightTwips = 375;

    explicit PanelTitleBar(QWidget *parent = nullptr);

    QPushButton *sideSwitchButton() const { return m_sideSwitch; }
    QPushButton *closeButton() const { return m_close; }

    // The gradient's colour at step `step` of 0 to 1000 across the bar: red 30, green 40 and
    // blue rising from 0 to 171 (205 would be the blue at 1200 steps).
    static QColor gradientColor(int step);
    // The step a pixel column of a bar `width` pixels wide shows: 0 at the left, 1000 at the
    // right.
    static int gradientStep(int column, int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QPushButton *m_sideSwitch = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace tesmyr
