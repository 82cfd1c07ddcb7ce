#include "tools_panel/PanelTitleBar.h"

#include "core/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace tesmyr {

namespace {

QPushButton *titleButton(const QString &name, const QString &text, const QString &tip, int widthTwips,
                         QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setFixedSize(Twips::toPixelsX(widthTwips, parent), Twips::toPixelsY(255, parent));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

PanelTitleBar::PanelTitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picRightPanTitle"));
    setFixedHeight(Twips::toPixelsY(375, this));

    m_caption = new QLabel(QStringLiteral("Tools"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    QFont font = m_caption->font();
    font.setBold(true);
    m_caption->setFont(font);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    m_caption->setPalette(palette);

    m_sideSwitch = titleButton(QStringLiteral("cmdRightPanRL"), QStringLiteral("<>"),
                               QStringLiteral("Move this panel to the other side"), 375, this);
    m_close = titleButton(QStringLiteral("cmdCloseRightPan"), QStringLiteral("X"),
                          QStringLiteral("Close this panel"), 255, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(Twips::toPixelsX(120, this), 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_caption);
    layout->addStretch(1);
    layout->addWidget(m_sideSwitch);
    layout->addWidget(m_close);
}

void PanelTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0.0, palette().color(QPalette::Highlight));
    gradient.setColorAt(1.0, palette().color(QPalette::Window));
    painter.fillRect(rect(), gradient);
}

} // namespace tesmyr
