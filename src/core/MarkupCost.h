#pragma once

#include <QByteArray>

// What building the tree of a page's markup costs an HTML5 parser, told from its tags alone:
// the steps its tree building takes, the formatting elements it copies, how deep it nests.
namespace tesmyr::MarkupCost {

// Whether the markup takes more than `steps` steps or makes more than `copies` copies.
bool exceeds(const QByteArray &utf8, qint64 steps, qint64 copies);

// Whether the markup opens more than `depth` elements one inside another.
bool nestsDeeperThan(const QByteArray &utf8, qsizetype depth);

} // namespace tesmyr::MarkupCost
