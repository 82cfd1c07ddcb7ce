#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <climits>
#include <optional>

class QWidget;

namespace tesmyr {

class ToolsPanel;

// cMDISplit: lets the user size the tools panel by dragging its inner edge. A strip of
// `splitSize` pixels along that edge takes the mouse and shows the sizing cursor; every size
// the mouse proposes is clamped before the panel takes it, and the document area beside the
// panel gets the rest of the main window.
class PanelSplitter : public QObject
{
    Q_OBJECT
public:
    // Width of the sensitive strip, and the least the document area keeps.
    static constexpr int splitSize = 4;
    // Least and largest extent of the panel across its docking edge.
    static constexpr int minSize = 16;
    static constexpr int maxSize = INT_MAX;

    // Which edge of the panel a point in the strip sizes; the numbers are the hit-test codes
    // of the edges, 0 outside the strip.
    enum Hit { HitNone = 0, HitLeft = 10, HitRight = 11, HitTop = 12, HitBottom = 15 };

    // The strip along the inner edge of a panel docked at `edge` (1 top, 2 bottom, 3 left,
    // 4 right) with client rectangle `client`; empty for any other edge.
    static QRect strip(int edge, const QRect &client);
    static Hit hitTest(int edge, const QRect &client, const QPoint &point);
    // The rectangle the panel may take when the mouse proposes `proposed` (screen pixels) while
    // the panel has `current`: the moving (inner) edge is moved so that the panel keeps
    // between `minSize` and `maxSize`, and back to where it is when the document area, whose
    // extent on the same axis is `documentExtent` (nothing when there is none), would keep
    // less than `splitSize`. The docked edge never moves.
    static QRect clamp(int edge, const QRect &proposed, const QRect &current,
                       std::optional<int> documentExtent);

    explicit PanelSplitter(QObject *parent = nullptr);
    ~PanelSplitter() override;

    // Detaches, then takes the panel and reads its docking edge, which the strip follows
    // until the next attach.
    void attach(ToolsPanel *panel);
    void detach();

    ToolsPanel *panel() const { return m_panel; }
    int alignMode() const { return m_alignMode; }
    // The strip's widget over the panel; null while detached or docked at no edge.
    QWidget *grip() const { return m_grip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SplitGrip;
    void placeGrip();
    // The mouse moved the inner edge by `delta` pixels from where the drag began.
    void dragTo(const QRect &startRect, const QPoint &delta);
    std::optional<int> documentExtent() const;

    QPointer<ToolsPanel> m_panel;
    QPointer<QWidget> m_grip;
    int m_alignMode = 0;
};

} // namespace tesmyr
