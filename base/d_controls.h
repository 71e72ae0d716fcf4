// Routines on window controls that many dialogs share: list boxes, grid rows, wrapped texts, rich-text
// views, control groups and the placeholder menus of name templates (application base, windows side).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QFont;
class QLayout;
class QMargins;
class QListWidget;
class QMenu;
class QPainter;
class QRect;
class QScrollArea;
class QTableView;
class QTableWidget;
class QTextDocument;
class QTextEdit;
class QWidget;
class TFindDialog;

// ---- list boxes ---------------------------------------------------------------------------------------

int32_t ListBoxSelCount(const QListWidget *box);
int32_t ListBoxSelectedIndex(const QListWidget *box);
// Lets the box scroll as far as its widest item plus a vertical scroll bar plus extra; returns that width.
int32_t SetListBoxScrollWidth(QListWidget *box, const QFont &font, int32_t extra);
int32_t FitListBoxScrollWidth(QListWidget *box);
// A box whose entries are filled after its window took its size: the box, and with it the window, widens so
// that every entry shows whole, never wider than most of the screen.
void WidenComboToEntries(QComboBox *box);

// ---- grids --------------------------------------------------------------------------------------------

// Grids number their rows and columns from 0 with the heading rows and columns as part of the grid, as the
// dialogs count them. The number of heading rows and columns is kept with the grid.
void SetGridFixed(QTableView *grid, int32_t fixedRows, int32_t fixedCols);
int32_t GridFixedRows(const QTableView *grid);
int32_t GridFixedCols(const QTableView *grid);
QString GridCell(const QTableWidget *grid, int32_t col, int32_t row);
void SetGridCell(QTableWidget *grid, int32_t col, int32_t row, const QString &text);

// The row being dragged, -1 when none.
extern int32_t GridDragRow;

// Mouse handlers of a grid call these with the point in the grid's viewport.
void GridRowDragStart(QTableView *grid, Qt::MouseButton button, int32_t x, int32_t y);
bool StringGridRowDragEnd(QTableWidget *grid, Qt::MouseButton button, int32_t x, int32_t y, int32_t &from,
                          int32_t &to);
// For grids that draw their own cells: the owner moves its rows in moved(from, to).
void DrawGridRowDragEnd(QTableView *grid, Qt::MouseButton button, int32_t x, int32_t y,
                        const std::function<void(int32_t, int32_t)> &moved);
void MoveGridRow(QTableWidget *grid, int32_t target);
// The grid editors work on a fixed number of rows: an insert pushes the last row out.
bool InsertGridRow(QTableWidget *grid);
bool DeleteGridRow(QTableWidget *grid);
void DrawClippedCellText(QPainter *canvas, const QRect &rect, const QString &text);

// ---- texts in lines -----------------------------------------------------------------------------------

int32_t WrapLineCount(const QString &text, int32_t w);
QString WrapLineText(const QString &text, int32_t w, int32_t k);
// The face for texts written as lines with columns padded by blanks (the text reports): the font itself when
// it is fixed-pitch, else its size and style in the fixed-pitch face, in which alone the columns line up.
QFont ColumnTextFont(const QFont &font);
// Every character of the document, as shown and as typed later, drawn on the cells TextCells counts while the
// font is of fixed pitch (CellSpacings): the faces that stand in for letters the font lacks (East Asian,
// Hebrew, ...) give them widths of their own, which would move the columns after them. Its lines run left to
// right. Call again after the font changed.
void KeepTextOnCells(QTextDocument *doc, const QFont &font);

// ---- rich-text views ----------------------------------------------------------------------------------

int32_t RichEditCaretLine(const QTextEdit *edit);
// colour: a Windows colour value, red in the low byte.
void HighlightRichEditLine(QTextEdit *edit, int32_t line, int32_t colour);
bool ShowFindDialogBeside(TFindDialog *dialog, QTextEdit *edit, QWidget *owner);
// True when found; otherwise the user is told and the caret goes to the start.
bool RichEditFindNext(const TFindDialog *dialog, QTextEdit *edit);
void ShowTextNotFound(const QString &text);

// ---- controls -----------------------------------------------------------------------------------------

void EnableControlGroup(QWidget *container, bool on);
// The body of a form that cannot shrink (everything but its row of buttons), in a scroll area owned by owner:
// as tall as the body where the screen has room and scrolling where it has not, so that the buttons below it
// stay on a small screen. Shown the first time, the window grows to show every such body of it whole (those
// on the pages of its tabs not shown included) as far as its screen has room, and stays on the screen.
QScrollArea *ScrollingBody(QWidget *owner, QLayout *body);
// The same around a body widget that has a layout of its own.
QScrollArea *ScrollingBody(QWidget *owner, QWidget *body);
// A window given a size the user kept (read back from the settings) is not grown to its bodies.
void MarkWindowSizeKept(QWidget *window);
// The frame the desktop puts around a window: as measured once it is framed, a title bar and thin borders
// before.
QMargins WindowFrameMargins(const QWidget *window);
// Moves a window, shrunk to its screen first where it is larger, so that its frame lies on its screen.
void KeepWindowOnScreen(QWidget *window);
// Sets a small window's title and keeps the window wide enough for the title bar to show it whole.
void SetWholeTitle(QWidget *window, const QString &title);
// The text of a caption: a label's, a button's, or a group box's title.
void SetCaptionText(QWidget *caption, const QString &text);
void EnableGroupExcept(QWidget *group, bool on, const QString &name);
// What the edits, boxes, checks, choices and grids of root's window show (dialogs opened over it left out),
// one entry per control with the names of the widgets it lies in, sorted: two readings that are equal mean
// the user changed nothing between them, and a settings dialog's OK then stores nothing, so that the settings
// file keeps its bytes.
QStringList ControlValues(const QWidget *root);

// ---- popup menus --------------------------------------------------------------------------------------

void PopupMenuAtButton(QMenu *menu, QWidget *form, QWidget *button);
void AddMenuItemsFromList(QMenu *menu, const QStringList &list,
                          const std::function<void(QAction *)> &onClick);
void FillNameTemplateMenu(QMenu *menu, const std::function<void(QAction *)> &onClick);
QString GetMenuItemWord(const QAction *item);
