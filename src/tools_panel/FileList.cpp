#include "tools_panel/FileList.h"

#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QRegularExpression>

namespace tesmyr {

namespace {

bool matchesMask(const QString &mask, const QString &name)
{
    const QRegularExpression expression(
        QRegularExpression::wildcardToRegularExpression(mask),
        QRegularExpression::CaseInsensitiveOption);
    return expression.match(name).hasMatch();
}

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

bool FileList::matches(const QString &pattern, const QString &name)
{
    for (QString mask : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        mask = mask.trimmed();
        if (mask.isEmpty())
            continue;
        if (matchesMask(mask, name))
            return true;
        if (mask.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.'))
            && matchesMask(mask.chopped(2), name))
            return true;
    }
    return false;
}

void FileList::refill()
{
    clear();
    if (m_folder.isEmpty())
        return;
    const QStringList names =
        QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        if (matches(m_pattern, name))
            addItem(name);
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()
        && event->modifiers() == Qt::NoModifier) {
        emit chosen(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tesmyr
