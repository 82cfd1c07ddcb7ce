#pragma once

#include "components/ElementHandle.h"

#include <QObject>
#include <QPointer>

class QJsonObject;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;
class HtmlEditor;
class HtmlTreeTab;
class ToolsPanel;

// The tag properties tab: the attributes of the element last picked by a mouse release in
// any visual editor (the current element), one of which the user edits in place; every key
// release in the value box writes it into the element. The element is held by its handle
// and its editor, so writes reach it whatever was edited around it, and nothing else once it
// has left its page.
class TagPropertiesTab : public QObject
{
    Q_OBJECT
public:
    TagPropertiesTab(ToolsPanel *panel, DocumentHost *host, DocumentRegistry *registry, HtmlTreeTab *tree,
                     QObject *parent = nullptr);

    // The current element and the editor of its page; a null handle when there is none.
    ElementHandle currentElement() const { return m_element; }
    HtmlEditor *currentEditor() const;
    // The name of the attribute the value box edits (the box's tag); empty until one is chosen.
    QString editedAttribute() const;

    // A mouse release in `editor`: the element at the start of its selection becomes the
    // current element, its attributes fill the list and its tree node is selected.
    void showCurrentElement(HtmlEditor *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The element's attributes, event handlers left out, numbered from 1.
    void updateProperties(const QJsonObject &element);
    void onListClicked();
    void onKeyUp();
    void onLostFocus();
    // Whether there is something to act on: an active document window and a listed attribute.
    bool listActive() const;
    QTreeWidgetItem *rowOf(const QString &name) const;

    DocumentHost *m_host;
    HtmlTreeTab *m_tree;
    QTreeWidget *m_list;
    QLabel *m_name;
    QPlainTextEdit *m_value;
    QPointer<HtmlEditor> m_editor;
    ElementHandle m_element;
};

} // namespace tesmyr
