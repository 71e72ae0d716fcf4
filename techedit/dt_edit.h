// The main window's commands that change lines of the open technology: add, edit, delete, split, join, pick
// from the databases, numbers from codes, the name test, the clipboard of lines, nodes and moving a line
// (technology editor). Free of widgets: dialogs are reached through hooks, and each command tells the
// window how to rebuild its view; the window's rebuild takes the command's undo step, none of them does.
#pragma once

#include "dt_root.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TTechText;

// A command that would take the document past its 800 lines says so ("TEDITMAXLINES") instead of failing
// silently.
void SayTooManyLines();

// What the view rebuild after a command does with the changed mark.
enum class TEditMark { Unchanged, Changed, Kept };

// How the window rebuilds its view after a command. Refresh is false when the command did nothing.
struct TEditOutcome {
    bool Refresh = false;
    TEditMark Mark = TEditMark::Kept;
    int32_t Select = -1; // the line to select, -1 none
    bool DisableRowCommands = false;
};

// The lines the window's commands act on: the current line, the line last clicked (insertion point of Add)
// and the marked block. The window keeps them in its globals and hands them over.
struct TEditPlace {
    int32_t CurOpIndex = 0;
    int32_t ClickedOpIndex = 0;
    int32_t BlockFirst = 0;
    int32_t BlockLast = 0;
};

// The clipboard of lines: lines 1..NumOpBufBlock of OpBufBlock.
struct TLineClipboard {
    TLineClipboard();
    bool ExistBufOper = false;
    int32_t NumOpBufBlock = 0;
    std::unique_ptr<Ops> OpBufBlock;
};

// What the node dialog gets and gives back: with newnod it builds a node from lines FirstOper..LastOper of
// the document, otherwise it edits the node put into curnode (header in slot 0, its lines after it).
struct TMkNodeRequest {
    TMkNodeRequest();
    int32_t FirstOper = 0;
    int32_t LastOper = 0;
    bool newnod = true;
    uint8_t nodenum = 0;
    std::unique_ptr<Ops> curnode;
};

// The dialogs the commands open, filled in by the window at start; a missing hook makes its command do
// nothing. Each answers with a modal result: 1 OK takes the edit; 2 Cancel, and 0 for Esc or the close box,
// take nothing.
struct TEditDialogs {
    // The operation dialog on a copy of a line (curroute on); newOper for a line that Add makes.
    std::function<int32_t(Op &line, bool newOper)> EditOperation;
    // The node dialog on a request.
    std::function<int32_t(TMkNodeRequest &request)> MakeNode;
    // The picking dialog: the lines picked, header lines of nodes among them, in picking order.
    std::function<int32_t(Ops &picked)> PickOps;
};
extern TEditDialogs EditDialogs;

constexpr int32_t EditModalOk = 1;
constexpr int32_t EditModalCancel = 2;

// A command that would take lines past their capacity of 800 says so instead of failing silently.
void SayTooManyLines();

// ---- the current line -----------------------------------------------------------------------------------

// Whether line n is an operation that passes the display filter, the only lines Edit, Split and Join act on.
// The line becomes the clicked line when it is one of the document.
bool CurrentOperationRow(const Ops &doc, TEditPlace &place);

// ---- commands on lines ----------------------------------------------------------------------------------

TEditOutcome AddOperation(Ops &doc, TEditPlace &place);
TEditOutcome EditCurrentLine(Ops &doc, TEditPlace &place);
TEditOutcome DeleteCurrentLine(Ops &doc, TEditPlace &place);
TEditOutcome SplitOperation(Ops &doc, TEditPlace &place);
TEditOutcome JoinOperation(Ops &doc, TEditPlace &place);
TEditOutcome PickOperations(Ops &doc, TEditPlace &place);
TEditOutcome NumbersFromCodes(Ops &doc);
TEditOutcome NameTest(Ops &doc);

// ---- the clipboard of lines ---------------------------------------------------------------------------

// The lines of the marked block that the last rebuild drew: hidden lines (filtered out, or node headers and
// operations the print switches leave out) are never copied, cut or deleted along with the block. Empty
// when the block does not start on a document line or ends before it starts.
std::vector<int32_t> ShownBlockLines(const Ops &doc, const TEditPlace &place, const TTechText &view);

void ClearLineClipboard(TLineClipboard &clip);
TEditOutcome CopyMarkedLines(const Ops &doc, const TEditPlace &place, const TTechText &view,
                             TLineClipboard &clip);
TEditOutcome CutMarkedLines(Ops &doc, TEditPlace &place, const TTechText &view, TLineClipboard &clip);
TEditOutcome PasteLines(Ops &doc, TEditPlace &place, const TLineClipboard &clip);
TEditOutcome DeleteMarkedLines(Ops &doc, TEditPlace &place, const TTechText &view);

// ---- nodes ---------------------------------------------------------------------------------------------

// The operations of lines first..last (node headers skipped) into lines 1.. of curnode, as the node dialog
// collects them for a new node.
void CollectNodeLines(const Ops &doc, int32_t first, int32_t last, Ops &curnode);
TEditOutcome MakeNode(Ops &doc, TEditPlace &place);
TEditOutcome DissolveNode(Ops &doc, TEditPlace &place);
TEditOutcome DeleteNodeHeader(Ops &doc, TEditPlace &place);

// Ctrl+Up (d = -1) / Ctrl+Down (d = +1) on document line `line`: the line, or a node with its lines, moves.
TEditOutcome MoveLine(Ops &doc, TEditPlace &place, int32_t line, int32_t d);

// ---- popup menu ----------------------------------------------------------------------------------------

struct TEditPopupStates {
    bool Copy = false;
    bool Cut = false;
    bool Paste = false;
    bool DeleteLines = true;
    bool DissolveNode = true;
    bool DeleteNodeHeader = false;
    bool MakeNode = false;
};
TEditPopupStates EditPopupStates(const Ops &doc, const TEditPlace &place, const TLineClipboard &clip);
