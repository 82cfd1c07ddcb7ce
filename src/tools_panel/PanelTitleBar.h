#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tesmyr {

// The tools panel's title bar: a gradient with the caption and two small buttons.
class PanelTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit PanelTitleBar(QWidget *parent = nullptr);

    QPushButton *sideSwitchButton() const { return m_sideSwitch; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QPushButton *m_sideSwitch = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace tesmyr
