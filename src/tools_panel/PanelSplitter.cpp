/*
 * Turns mouse drags on a thin grip widget into new sizes for the panel. Attaching lays the grip
 * along the panel's inner edge, and an event filter keeps it there. The grip records where a drag
 * began and hands the total movement to dragTo(), which builds a proposed rectangle, has clamp()
 * limit it and passes the resulting extent to the panel. Throughout, the docking edge decides
 * which side moves: the opposite one.
 */
#include "tools_panel/PanelSplitter.h"

#include "tools_panel/ToolsPanel.h"

#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

namespace tesmyr {

namespace {

// These must stay 1 to 4 without gaps: isDocked() tests them as a range, and the panel's own edge
// number is compared with them.
enum Edge { Top = 1, Bottom = 2, Left = 3, Right = 4 };

// A rectangle by its four edges, right and bottom exclusive, as the sizing arithmetic reads.
struct Edges
{
    int left, top, right, bottom;

    explicit Edges(const QRect &r)
        : left(r.x()), top(r.y()), right(r.x() + r.width()), bottom(r.y() + r.height())
    {
    }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    // Returns a reference, so callers shift the inner edge in place. Any number other than 1 to 3
    // lands on the left edge, so callers rule out undocked panels first.
    int &moving(int edge)
    {
        switch (edge) {
        case Top:
            return bottom;
        case Bottom:
            return top;
        case Left:
            return right;
        default:
            return left;
        }
    }
    int extent(int edge) const { return edge == Top || edge == Bottom ? bottom - top : right - left; }
};

bool isDocked(int edge) { return edge >= Top && edge <= Right; }

} // namespace

// The strip's widget: the mouse pressed on it drags the panel's inner edge.
class SplitGrip : public QWidget
{
public:
    // The class stands outside the unnamed namespace so that the friend declaration in
    // PanelSplitter names it; dragTo() is private.
    SplitGrip(PanelSplitter *splitter, QWidget *parent) : QWidget(parent), m_splitter(splitter)
    {
        setObjectName(QStringLiteral("splitGrip"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        QWidget *panel = parentWidget();
        // Screen coordinates, because the grip travels with the edge it drags, which would shift
        // positions measured inside it.
        m_start = event->globalPosition().toPoint();
        m_startRect = QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        m_dragging = true;
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Set only by a left press, so moving the mouse with another button held sizes nothing.
        if (m_dragging)
            m_splitter->dragTo(m_startRect, event->globalPosition().toPoint() - m_start);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
    }

private:
    PanelSplitter *m_splitter;
    QPoint m_start;
    QRect m_startRect;
    bool m_dragging = false;
};

QRect PanelSplitter::strip(int edge, const QRect &client)
{
    if (!isDocked(edge))
        return QRect();
    // A client 200 wide docked left gets a strip from x 196 to 199.
    Edges r(client);
    switch (edge) {
    case Top:
        r.top = r.bottom - splitSize;
        break;
    case Bottom:
        r.bottom = r.top + splitSize;
        break;
    case Left:
        r.left = r.right - splitSize;
        break;
    default:
        r.right = r.left + splitSize;
        break;
    }
    return r.rect();
}

PanelSplitter::Hit PanelSplitter::hitTest(int edge, const QRect &client, const QPoint &point)
{
    // An undocked panel has an empty strip, which contains no point, so the switch below sees only
    // the four edges.
    if (!strip(edge, client).contains(point))
        return HitNone;
    switch (edge) {
    case Top:
        return HitBottom;
    case Bottom:
        return HitTop;
    case Left:
        return HitRight;
    default:
        return HitLeft;
    }
}

QRect PanelSplitter::clamp(int edge, const QRect &proposed, const QRect &current,
                           std::optional<int> documentExtent)
{
    if (!isDocked(edge))
        return proposed;
    Edges r(proposed);
    const Edges now(current);
    // Growing a panel docked top or left raises its moving coordinate; docked bottom or right, it
    // lowers it. Docked right with edges 795 and 800, the extent is 5, so the left edge moves by
    // -11 to 784, leaving 16.
    const int sign = edge == Top || edge == Left ? 1 : -1;
    const int extent = r.extent(edge);
    if (extent < minSize)
        r.moving(edge) += sign * (minSize - extent);
    else if (extent > maxSize)
        r.moving(edge) -= sign * (extent - maxSize);
    // The sum is what the document area would have left. With 100 there and a panel of 200, a
    // proposal of 296 leaves 4 and passes; 297 leaves 3, so the edge returns to its current place
    // rather than to the nearest allowed one.
    if (documentExtent && *documentExtent + (now.extent(edge) - r.extent(edge)) < splitSize)
        r.moving(edge) = Edges(current).moving(edge);
    return r.rect();
}

PanelSplitter::PanelSplitter(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("cMDISplit"));
}

PanelSplitter::~PanelSplitter() { detach(); }

void PanelSplitter::attach(ToolsPanel *panel)
{
    detach();
    if (!panel)
        return;
    m_panel = panel;
    m_alignMode = panel->edge();
    panel->installEventFilter(this);
    // The document area may shrink down to the strip's width, as the clamp allows; its own
    // least size (scroll bars and all) would make the main window grow instead.
    const auto *window = qobject_cast<QMainWindow *>(panel->parentWidget());
    if (QWidget *area = window ? window->centralWidget() : nullptr)
        area->setMinimumSize(splitSize, splitSize);
    if (!isDocked(m_alignMode))
        return;
    m_grip = new SplitGrip(this, panel);
    const bool across = m_alignMode == Top || m_alignMode == Bottom;
    m_grip->setCursor(across ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    // m_grip was still null while the grip was being constructed, so the event filter could not
    // place it then.
    placeGrip();
    m_grip->show();
}

void PanelSplitter::detach()
{
    // A destroyed panel has already cleared this pointer and deleted the grip, its child.
    if (!m_panel)
        return;
    m_panel->removeEventFilter(this);
    delete m_grip;
    m_panel = nullptr;
    m_alignMode = 0;
}

bool PanelSplitter::eventFilter(QObject *watched, QEvent *event)
{
    // A child added later is stacked above the grip and would take its mouse events, so the grip
    // is raised again. The event still goes on to the panel.
    if (watched == m_panel && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        placeGrip();
    return QObject::eventFilter(watched, event);
}

void PanelSplitter::placeGrip()
{
    if (!m_grip || !m_panel)
        return;
    m_grip->setGeometry(strip(m_alignMode, m_panel->rect()));
    m_grip->raise();
}

std::optional<int> PanelSplitter::documentExtent() const
{
    const auto *window = m_panel ? qobject_cast<QMainWindow *>(m_panel->parentWidget()) : nullptr;
    const QWidget *area = window ? window->centralWidget() : nullptr;
    if (!area)
        return std::nullopt;
    const QRect client = area->contentsRect();
    return m_alignMode == Top || m_alignMode == Bottom ? client.height() : client.width();
}

void PanelSplitter::dragTo(const QRect &startRect, const QPoint &delta)
{
    if (!m_panel || !isDocked(m_alignMode))
        return;
    // The delta counts from the press, so it is added to the starting rectangle, not the current
    // one; adding it to a panel already resized by this drag would count the movement twice.
    Edges proposed(startRect);
    proposed.moving(m_alignMode) += m_alignMode == Top || m_alignMode == Bottom ? delta.y() : delta.x();
    const QRect current(m_panel->mapToGlobal(QPoint(0, 0)), m_panel->size());
    const QRect allowed = clamp(m_alignMode, proposed.rect(), current, documentExtent());
    const int extent = Edges(allowed).extent(m_alignMode);
    if (extent != Edges(current).extent(m_alignMode))
        m_panel->setExtentByUser(extent);
}

} // namespace tesmyr
