/*
 * Stands in for the user: a test queues answers beforehand, and each dialog call takes the front
 * entry of the queue for its type. The queues are independent, so order is checked within one type
 * of dialog but not between, say, a box and a file dialog. A call that finds its queue empty adds
 * a non-fatal test failure and returns a cancel-like result, so the code under test keeps running.
 * CheckAllUsed belongs at the end, since it reports leftovers and empties the queues.
 */
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace
{

const char *KindName(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Information:
        return "Information";
    case TMsgKind::Warning:
        return "Warning";
    case TMsgKind::Error:
        return "Error";
    case TMsgKind::Fatal:
        return "Fatal";
    case TMsgKind::YesNoCancel:
        return "YesNoCancel";
    case TMsgKind::YesNo:
        return "YesNo";
    case TMsgKind::OkCancel:
        return "OkCancel";
    }
    // Reached only by a value outside the listed kinds; with no default label, a compiler that
    // warns about unhandled enumerators can point at a kind added later.
    return "?";
}

} // namespace

void ScriptedDialogs::ExpectBox(TMsgKind kind, TMsgButton answer, const QString &textPart)
{
    boxQueue_.push_back({kind, answer, textPart});
}

void ScriptedDialogs::ExpectFile(const QString &path, int32_t filterIndex)
{
    fileQueue_.push_back({path, filterIndex});
}

void ScriptedDialogs::ExpectFolder(const QString &path)
{
    folderQueue_.push_back(path);
}

void ScriptedDialogs::ExpectColor(bool chosen, int32_t color)
{
    colorQueue_.push_back({chosen, color});
}

void ScriptedDialogs::ExpectFont(bool chosen, const QFont &font)
{
    fontQueue_.push_back({chosen, font});
}

void ScriptedDialogs::CheckAllUsed()
{
    for (const Expected &e : boxQueue_)
        ADD_FAILURE() << "expected " << KindName(e.kind)
                      << " box was not shown: " << e.textPart.toStdString();
    if (!fileQueue_.empty())
        ADD_FAILURE() << fileQueue_.size() << " expected file dialog(s) not shown";
    if (!folderQueue_.empty())
        ADD_FAILURE() << folderQueue_.size() << " expected folder dialog(s) not shown";
    if (!colorQueue_.empty())
        ADD_FAILURE() << colorQueue_.size() << " expected colour dialog(s) not shown";
    if (!fontQueue_.empty())
        ADD_FAILURE() << fontQueue_.size() << " expected font dialog(s) not shown";
    // Clearing keeps a leftover answer from serving a later dialog, and a second call from
    // reporting the same leftovers again.
    boxQueue_.clear();
    fileQueue_.clear();
    folderQueue_.clear();
    colorQueue_.clear();
    fontQueue_.clear();
}

TMsgButton ScriptedDialogs::MessageBox(const TMsgBoxRequest &request)
{
    // This answer stays when no box was expected.
    TMsgButton answer = TMsgButton::None;
    if (boxQueue_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(request.kind) << " box \"" << request.caption.toStdString()
                      << "\": " << request.text.toStdString();
    } else {
        // Copied, because pop_front destroys the queued element.
        const Expected e = boxQueue_.front();
        boxQueue_.pop_front();
        // The std::string on one side makes this compare the characters rather than two pointers.
        // A mismatch does not return: the expectation is used up and its answer given all the
        // same.
        EXPECT_EQ(KindName(e.kind), std::string(KindName(request.kind))) << request.text.toStdString();
        if (!e.textPart.isEmpty()) {
            EXPECT_TRUE(request.text.contains(e.textPart))
                << "box text \"" << request.text.toStdString() << "\" lacks \"" << e.textPart.toStdString()
                << "\"";
        }
        answer = e.answer;
    }
    // Unexpected boxes are recorded too, with the answer None.
    boxes_.push_back(
        {request.kind, request.caption, request.text, request.defaultButton, request.icon, answer});
    return answer;
}

bool ScriptedDialogs::FileDialog(const TFileDialogRequest &request, QString &fileName)
{
    // Recorded before the queue is looked at, so cancelled and unexpected requests count as well.
    fileRequests_.push_back(request);
    if (fileQueue_.empty()) {
        ADD_FAILURE() << "unexpected file dialog \"" << request.title.toStdString() << "\"";
        return false;
    }
    const auto [path, filterIndex] = fileQueue_.front();
    fileQueue_.pop_front();
    // On a cancel neither fileName nor the caller's filter index is touched.
    if (path.isEmpty())
        return false;
    // The request may carry no filter pointer, and a queued index of 0 leaves the caller's value
    // as it was.
    if (request.filterIndex && filterIndex > 0)
        *request.filterIndex = filterIndex;
    fileName = path;
    return true;
}

bool ScriptedDialogs::FolderDialog(const QString &title, const QString &startDir, QString &folder)
{
    if (folderQueue_.empty()) {
        ADD_FAILURE() << "unexpected folder dialog \"" << title.toStdString() << "\"";
        return false;
    }
    const QString path = folderQueue_.front();
    folderQueue_.pop_front();
    if (path.isEmpty())
        return false;
    folder = path;
    return true;
}

bool ScriptedDialogs::CustomColorDialog(int32_t &color, const QStringList &customColors)
{
    // Only this entry point replaces the stored list; a plain ColorDialog call leaves the one from
    // before.
    customColors_ = customColors;
    return ColorDialog(color);
}

bool ScriptedDialogs::ColorDialog(int32_t &color)
{
    // Kept before an answer can overwrite color, which is both input and output.
    colorShown_ = color;
    if (colorQueue_.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    }
    const ColorAnswer a = colorQueue_.front();
    colorQueue_.pop_front();
    if (a.chosen)
        color = a.color;
    return a.chosen;
}

bool ScriptedDialogs::FontDialog(QFont &font)
{
    if (fontQueue_.empty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return false;
    }
    const FontAnswer a = fontQueue_.front();
    fontQueue_.pop_front();
    if (a.chosen)
        font = a.font;
    return a.chosen;
}

void ScriptedDialogs::RequestQuit()
{
    ++quitRequests_;
}
