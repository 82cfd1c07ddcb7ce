/*
 * Gives callers and the visual editor one shared set of numbers for commands, their current status
 * and how to execute them. A caller typically queries a code's status, tests it with isEnabled()
 * and then executes the same code.
 */
#pragma once

namespace tesmyr {

// Command codes and status values of the visual editor. The numbers are part of the
// editor's published contract, so callers may store or compare them.
namespace EditCommand {

// Each value is written out, so adding or reordering entries cannot shift the others.
enum Code {
    Bold = 5000,
    Copy = 5002,
    Cut = 5003,
    Delete = 5004,
    DeleteCells = 5005,
    DeleteCols = 5006,
    DeleteRows = 5007,
    FindText = 5008,
    Font = 5009,
    GetBackColor = 5010,
    GetBlockFmt = 5011,
    GetBlockFmtNames = 5012,
    GetFontName = 5013,
    GetFontSize = 5014,
    GetForeColor = 5015,
    Hyperlink = 5016,
    Image = 5017,
    Indent = 5018,
    InsertCell = 5019,
    InsertCol = 5020,
    InsertRow = 5021,
    InsertTable = 5022,
    Italic = 5023,
    JustifyCenter = 5024,
    JustifyLeft = 5025,
    JustifyRight = 5026,
    LockElement = 5027,
    MakeAbsolute = 5028,
    MergeCells = 5029,
    OrderList = 5030,
    Outdent = 5031,
    Paste = 5032,
    Redo = 5033,
    RemoveFormat = 5034,
    SelectAll = 5035,
    SendBackward = 5036,
    BringForward = 5037,
    SendBelowText = 5038,
    BringAboveText = 5039,
    SendToBack = 5040,
    BringToFront = 5041,
    SetBackColor = 5042,
    SetBlockFmt = 5043,
    SetFontName = 5044,
    SetFontSize = 5045,
    SetForeColor = 5046,
    SplitCell = 5047,
    Underline = 5048,
    Undo = 5049,
    Unlink = 5050,
    UnorderList = 5051,
    Properties = 5052,
};

// The order matters: isEnabled() relies on every usable status being at least Enabled.
enum Status {
    NotSupported = 0,
    Disabled = 1,
    Enabled = 3,
    Latched = 7,
    Ninched = 11,
};

enum ExecOption {
    DoDefault = 0,
    PromptUser = 1,
    DontPromptUser = 2,
    ShowHelp = 3,
};

// Accepts 3, 7 and 11, so latched and ninched commands count as enabled; 0 and 1 do not.
inline bool isEnabled(int status) { return status >= Enabled; }

} // namespace EditCommand
} // namespace tesmyr
