#pragma once

#include <QListWidget>

namespace tesmyr {

// File1: the files of one folder that match a pattern, listed by name. The list is read when
// its folder or pattern changes, not watched: a file removed later stays listed until then.
class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    QString pattern() const { return m_pattern; }

    // False, with the list as it was, for a path that is no readable folder.
    bool setFolder(const QString &path);
    void setPattern(const QString &pattern);
    // Takes a file name as typed: a folder part moves the list's folder (false,
    // and nothing changes, when it names no folder), a name with wild cards becomes the
    // pattern, and a plain name selects that file when it is listed.
    bool setFileName(const QString &typed);

    // The selected file's name; empty when none is selected.
    QString selectedName() const;

    // True when `name` matches one of the pattern's masks, separated by ";". Masks use "*" and
    // "?" and ignore letter case, as the patterns name kinds of files by their extension; a
    // mask ending in ".*" also takes names without an extension, so "*.*" takes every file.
    static bool matches(const QString &pattern, const QString &name);
    static bool isWildcard(const QString &text);

signals:
    // The user chose a file to open: a double-click, or Enter on the current file.
    void chosen(QListWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refill();

    QString m_folder;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace tesmyr
