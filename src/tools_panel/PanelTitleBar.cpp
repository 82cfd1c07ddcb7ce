/*
 * Builds the panel's title bar, a caption and two small bold buttons over a horizontal gradient
 * that the bar paints itself. Sizes are given in twips and converted to pixels for the widget at
 * hand. The constructor gives the buttons a size but no position. For painting, a pixel column is
 * first mapped to a step from 0 to 1000, and the step to a colour.
 */
#include "tools_panel/PanelTitleBar.h"

#include "core/Twips.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace tesmyr {

namespace {

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

QPushButton *titleButton(const QString &name, const QString &text, const QString &tip, int widthTwips,
                         QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Its caption is a sign ("X", "<>"), not a name to be read out.
    button->setAccessibleName(tip);
    button->setFont(boldFont(button->font()));
    button->setFixedSize(Twips::toPixelsX(widthTwips, parent), Twips::toPixelsY(255, parent));
    // Clicking the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

PanelTitleBar::PanelTitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picRightPanTitle"));
    setFixedHeight(Twips::toPixelsY(heightTwips, this));

    m_caption = new QLabel(QStringLiteral("Tools"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_caption->setFont(boldFont(m_caption->font()));
    // The label draws its text in the WindowText role, so changing that role in its own palette
    // recolours the caption alone.
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    m_caption->setPalette(palette);
    m_caption->setGeometry(Twips::toPixelsX(120, this), Twips::toPixelsY(60, this),
                           Twips::toPixelsX(1035, this), Twips::toPixelsY(255, this));

    m_sideSwitch = titleButton(QStringLiteral("cmdRightPanRL"), QStringLiteral("<>"),
                               QStringLiteral("Move this panel to the other side"), 375, this);
    m_close = titleButton(QStringLiteral("cmdCloseRightPan"), QStringLiteral("X"),
                          QStringLiteral("Close this panel"), 255, this);
}

QSize PanelTitleBar::sizeHint() const
{
    return QSize(m_caption->geometry().right() + m_sideSwitch->width() + m_close->width(), height());
}

// Width 0 keeps the caption and buttons from limiting how narrow a layout may make the bar.
QSize PanelTitleBar::minimumSizeHint() const { return QSize(0, height()); }

QColor PanelTitleBar::gradientColor(int step)
{
    // Only blue varies: step 0 gives 0, step 500 gives 85 and step 1000 gives 171.
    return QColor(30, 40, static_cast<int>(std::lround(step * 205.0 / 1200.0)));
}

int PanelTitleBar::gradientStep(int column, int width)
{
    // Avoids dividing by zero for a bar one pixel wide. At width 201, column 100 gives step 500
    // and the last column, 200, gives 1000.
    if (width <= 1)
        return 0;
    return static_cast<int>(std::lround(column * 1000.0 / (width - 1)));
}

void PanelTitleBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed columns are painted, but their colours depend on the full width, so a
    // partial repaint matches what is already there.
    const QRect area = event->rect();
    for (int x = area.left(); x <= area.right(); ++x)
        painter.fillRect(x, area.top(), 1, area.height(), gradientColor(gradientStep(x, width())));
}

} // namespace tesmyr
