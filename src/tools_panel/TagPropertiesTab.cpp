/*
 * Follows mouse releases in the visual editors, lists the attributes of the element each one
 * picks, and writes the value box back into that element as the user types. A release replaces the
 * element handle and its editor together; a click on a row then stores the attribute's name on the
 * value box, and each later key release writes with that name, handle and editor. The list, label
 * and box belong to the panel, which can empty them too, so each event reads their state afresh.
 */
#include "tools_panel/TagPropertiesTab.h"

#include "components/HtmlEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "tools_panel/HtmlTreeTab.h"
#include "tools_panel/ToolsPanel.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace tesmyr {

namespace {

// The hidden text of the value box that names the attribute being edited.
const char *const tagProperty = "tag";
// A row's key: the attribute's name.
constexpr int keyRole = Qt::UserRole;
enum Column { PropertyColumn = 0, ValueColumn = 1, NumberColumn = 2 };

} // namespace

TagPropertiesTab::TagPropertiesTab(ToolsPanel *panel, DocumentHost *host, DocumentRegistry *registry,
                                   HtmlTreeTab *tree, QObject *parent)
    : QObject(parent), m_host(host), m_tree(tree), m_list(panel->propertiesList()), m_name(panel->propertyName()),
      m_value(panel->propertyText())
{
    // Editors are hooked up as the registry announces their windows, so a window created before
    // this object is not followed.
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        HtmlEditor *editor = window->htmlEditor();
        // The captured editor is also the sender, so the connection ends with it and the pointer
        // cannot outlive it.
        connect(editor, &HtmlEditor::mouseReleased, this, [this, editor] { showCurrentElement(editor); });
    });
    connect(m_list, &QTreeWidget::itemClicked, this, &TagPropertiesTab::onListClicked);
    m_value->installEventFilter(this);
}

HtmlEditor *TagPropertiesTab::currentEditor() const { return m_editor; }

QString TagPropertiesTab::editedAttribute() const { return m_value->property(tagProperty).toString(); }

void TagPropertiesTab::showCurrentElement(HtmlEditor *editor)
{
    const QJsonObject element = editor->elementAtSelectionStart();
    m_element = ElementHandle::of(element);
    // Both members change together: a null handle also drops the editor, and onKeyUp() then has no
    // target.
    m_editor = m_element.isNull() ? nullptr : editor;
    // Without an element the list keeps its rows, and writes from the value box go nowhere.
    if (m_element.isNull())
        return;
    updateProperties(element);
    m_tree->selectElement(editor, m_element);
}

void TagPropertiesTab::updateProperties(const QJsonObject &element)
{
    m_list->clear();
    int number = 0;
    for (const QJsonValue &value : element.value(QLatin1String("attributes")).toArray()) {
        const QJsonObject attribute = value.toObject();
        const QString name = attribute.value(QLatin1String("name")).toString();
        // Event handlers are the page's scripts, which the editor neither shows nor runs.
        if (name.startsWith(QLatin1String("on")))
            continue;
        QString text = attribute.value(QLatin1String("value")).toString();
        if (text.isEmpty())
            text = QStringLiteral(" ");
        // The row is owned by the list from here on. Only listed attributes are counted: class,
        // onclick, id give class 1 and id 2.
        auto *row = new QTreeWidgetItem(m_list, {name, text, QString::number(++number)});
        row->setData(PropertyColumn, keyRole, name);
    }
}

bool TagPropertiesTab::listActive() const
{
    return m_host->activeDocument() && m_list->topLevelItemCount() > 0;
}

// Compares the stored key exactly, case included, and gives null when the list has no such row.
QTreeWidgetItem *TagPropertiesTab::rowOf(const QString &name) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(PropertyColumn, keyRole).toString() == name)
            return m_list->topLevelItem(i);
    return nullptr;
}

void TagPropertiesTab::onListClicked()
{
    if (!listActive())
        return;
    const QTreeWidgetItem *row = m_list->currentItem();
    if (!row)
        return;
    m_name->setText(row->text(PropertyColumn));
    m_value->setPlainText(row->text(ValueColumn));
    // Typing goes on from the end of the value.
    m_value->moveCursor(QTextCursor::End);
    // Filling the box above wrote nothing to the element, as writes follow key releases and not
    // changes of text.
    m_value->setProperty(tagProperty, row->text(PropertyColumn));
}

void TagPropertiesTab::onKeyUp()
{
    if (!listActive())
        return;
    const QString name = editedAttribute();
    // Before an attribute is chosen there is nothing to write to.
    if (name.isEmpty() || !m_editor || m_element.isNull())
        return;
    // Copies keep the write and the reading back on one element even if the members change during
    // the call; the pointer turns null if the editor is destroyed in it.
    QPointer<HtmlEditor> editor = m_editor;
    const ElementHandle element = m_element;
    editor->setElementAttribute(element, name, m_value->toPlainText());
    // The row shows what the element holds now, whether or not the write went through.
    if (!editor)
        return;
    const QVariant now = editor->elementAttribute(element, name);
    // The row is looked up after the write, by name, so no row pointer is held across the call.
    if (QTreeWidgetItem *row = rowOf(name); row && now.isValid())
        row->setText(ValueColumn, now.toString());
}

void TagPropertiesTab::onLostFocus()
{
    if (!listActive())
        return;
    if (const QTreeWidgetItem *row = m_list->currentItem())
        m_value->setPlainText(row->text(ValueColumn));
}

bool TagPropertiesTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_value) {
        // The key press has already changed the text by the time of its release, so onKeyUp()
        // reads the new value. The filter does not consume the event, and the box still handles
        // it.
        if (event->type() == QEvent::KeyRelease)
            onKeyUp();
        else if (event->type() == QEvent::FocusOut)
            onLostFocus();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tesmyr
