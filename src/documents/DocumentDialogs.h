#pragma once

#include <QString>

namespace tesmyr {

// The questions and messages that opening and saving documents need from the user; the
// application answers them with its dialogs (tests answer them without any).
class DocumentDialogs
{
public:
    enum class PathPurpose { Open, Save };

    virtual ~DocumentDialogs() = default;
    // A file name to open or to save under; empty when the user cancelled. `suggested` is
    // the name to start with.
    virtual QString choosePath(PathPurpose purpose, const QString &suggested) = 0;
    // A yes-or-no question; true for yes.
    virtual bool ask(const QString &question) = 0;
    enum class SaveChoice { Save, DontSave, Cancel };
    // Whether to save the changes of a document that is about to close.
    virtual SaveChoice askToSave(const QString &question) = 0;
    // A message the user must acknowledge.
    virtual void tell(const QString &message) = 0;
    // A remark that needs no answer (the status bar).
    virtual void note(const QString &text) = 0;
};

} // namespace tesmyr
