#include "app/FittingComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyle>

namespace tesmyr {

int FittingComboBox::listWidth() const
{
    QAbstractItemView *list = view();
    int widest = 0;
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
    // The entries' own margins, the frame and the scroll bar that a long list has.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
    const int frame = 2 * list->frameWidth();
    const int scrollBar = list->verticalScrollBar()->sizeHint().width();
    return qMax(width(), widest + margins + frame + scrollBar);
}

void FittingComboBox::showPopup()
{
    view()->setMinimumWidth(listWidth());
    QComboBox::showPopup();
}

} // namespace tesmyr
