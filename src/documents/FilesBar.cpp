#include "documents/FilesBar.h"

#include "core/Twips.h"

#include <QIcon>
#include <QTabBar>
#include <QWidgetAction>

namespace tesmyr {

namespace {
constexpr int tabStripMarginTwips = 200;
}

FilesBar::FilesBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tbFilesBar"));
    setWindowTitle(QStringLiteral("Files"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));

    m_upDown = addAction(QIcon(QStringLiteral(":/icons/UpDown.svg")), QString());
    m_upDown->setObjectName(QStringLiteral("UpDown"));
    m_upDown->setProperty("description", QStringLiteral("Position This Toolbar Up or Down"));
    m_upDown->setToolTip(QString());

    m_fileBarSeparator = addSeparator();
    m_fileBarSeparator->setObjectName(QStringLiteral("FileBar"));

    // The space the tab strip lies over.
    auto *space = new QWidget(this);
    space->setObjectName(QStringLiteral("FilesBarPlaceholder"));
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *placeholder = new QWidgetAction(this);
    placeholder->setDefaultWidget(space);
    addAction(placeholder);
    addSeparator();

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabFilesBar"));
    m_tabs->setAccessibleName(QStringLiteral("Open Documents"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setElideMode(Qt::ElideMiddle);
    m_tabs->raise();
}

std::optional<int> FilesBar::tabStripWidth(int mainOuterWidth, int upDownWidth, int marginPixels)
{
    const int width = mainOuterWidth - upDownWidth - marginPixels;
    if (width < 0)
        return std::nullopt;
    return width;
}

void FilesBar::layoutTabStrip(int mainOuterWidth)
{
    const QWidget *button = widgetForAction(m_upDown);
    const QWidget *separator = widgetForAction(m_fileBarSeparator);
    const int upDownWidth = button ? button->width() : 0;
    const std::optional<int> width =
        tabStripWidth(mainOuterWidth, upDownWidth, Twips::toPixelsX(tabStripMarginTwips, this));
    if (width) {
        const int left = separator ? separator->x() : upDownWidth;
        m_tabs->setGeometry(left, 0, *width, m_tabs->height());
        m_tabs->raise();
    }
    fitTabStripHeight();
}

void FilesBar::fitTabStripHeight() { m_tabs->resize(m_tabs->width(), height()); }

} // namespace tesmyr
