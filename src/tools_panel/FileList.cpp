/*
 * Lists the files of one folder that match a set of wildcard masks. Folder and pattern are kept
 * separately, and setting either one reads the folder again and refills the list, which drops the
 * selection. Typed text goes through setFileName(), which may change the folder first and then the
 * pattern or the current item. A double click and a plain Return both end in the chosen signal.
 */
#include "tools_panel/FileList.h"

#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace tesmyr {

namespace {

// A pattern's masks, made into expressions once for a whole folder of names: a folder of
// thousands of files would otherwise make each expression anew for every name.
class Masks
{
public:
    explicit Masks(const QString &pattern)
    {
        // "*.txt; *.md" gives two masks, the blank trimmed away. An empty pattern gives none, and
        // then no name matches.
        for (QString mask : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            mask = mask.trimmed();
            if (mask.isEmpty())
                continue;
            // "notes.*" is stored as two expressions, for "notes.*" and, with the last two
            // characters cut off, for "notes".
            m_masks.append({expression(mask), mask.endsWith(QLatin1String(".*"))
                                                  ? std::optional(expression(mask.chopped(2)))
                                                  : std::nullopt});
        }
    }

    bool match(const QString &name) const
    {
        // Without this test "a?b.*" would take "a.b", as its shortened form "a?b" matches that
        // name.
        const bool extension = name.contains(QLatin1Char('.'));
        return std::any_of(m_masks.cbegin(), m_masks.cend(), [&](const Mask &mask) {
            return mask.whole.match(name).hasMatch() ||
                   (mask.withoutExtension && !extension && mask.withoutExtension->match(name).hasMatch());
        });
    }

private:
    struct Mask
    {
        QRegularExpression whole;
        // "name.*" also takes a bare "name".
        std::optional<QRegularExpression> withoutExtension;
    };

    static QRegularExpression expression(const QString &mask)
    {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                  QRegularExpression::CaseInsensitiveOption);
    }

    QList<Mask> m_masks;
};

} // namespace

FileList::FileList(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, &FileList::chosen);
    setObjectName(QStringLiteral("File1"));
    setAccessibleName(QStringLiteral("Files"));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool FileList::setFolder(const QString &path)
{
    // Everything is checked before m_folder changes, so a refused path leaves folder and list as
    // they were.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    refill();
    return true;
}

void FileList::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    refill();
}

bool FileList::setFileName(const QString &typed)
{
    const int slash = typed.lastIndexOf(QLatin1Char('/'));
    const QString name = typed.mid(slash + 1);
    if (slash >= 0) {
        const QString folderPart = slash == 0 ? QStringLiteral("/") : typed.left(slash);
        if (!setFolder(QDir(m_folder).absoluteFilePath(folderPart)))
            return false;
    }
    if (isWildcard(name)) {
        setPattern(name);
    } else if (!name.isEmpty()) {
        // Only listed names are searched, so a file the pattern hides is not found; the result is
        // still true.
        const QList<QListWidgetItem *> found =
            findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty())
            setCurrentItem(found.constFirst());
    }
    return true;
}

QString FileList::selectedName() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

bool FileList::isWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

bool FileList::matches(const QString &pattern, const QString &name) { return Masks(pattern).match(name); }

void FileList::refill()
{
    clear();
    if (m_folder.isEmpty())
        return;
    const QStringList names =
        QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    const Masks masks(m_pattern);
    for (const QString &name : names)
        if (masks.match(name))
            addItem(name);
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // Returning here keeps the base class from handling the same key press as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()
        && event->modifiers() == Qt::NoModifier) {
        emit chosen(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tesmyr
