#pragma once

// Column widths and row heights of a block's grid as steps of the block's history. A resize is no design change: it
// sets a head's size in the grid engine and in the head's graph attributes, so that undo and redo give the head its
// size back. The executor runs one function per resized head through a history recorder over the block's history,
// whose creators below build the step that undoes a resize (from the head's size before it ran) and the one that
// repeats it.

#include "app/NOLExport.h"
#include "history/NOLFunction.h"
#include "history/NOLFunctionVoyager.h"

namespace NOL::NOLAPP {
class CNOLHeadBlock;
}

namespace NOL::GRIDCTRL {

// An undoable change of a sheet's grid. The sheet is not owned: the history that keeps a function goes with the
// sheet.
class NOL_ENGINE_API CNOLGridFunc : public NOLHISTORY::CNOLFunction {
public:
    ~CNOLGridFunc() override = default;

    // The before-notice, apply, the after-notice; answers what apply answered.
    bool execute() override;
    bool isValid() override { return true; }
    virtual bool apply() = 0;

    void setSheet(NOLAPP::CNOLHeadBlock* sheet) { m_sheet = sheet; }
    NOLAPP::CNOLHeadBlock* getSheet() const { return m_sheet; }

protected:
    CNOLGridFunc() = default;
    CNOLGridFunc(const CNOLGridFunc& other) = default;

private:
    NOLAPP::CNOLHeadBlock* m_sheet = nullptr;
};

// The size of one head: a column's width or a row's height in the engine, and the sizes that are not 0 in the
// head's graph attributes. The head ID is the head's view item ID, which is its engine handle too.
class NOL_ENGINE_API CNOLResizeCellFunc : public CNOLGridFunc {
public:
    CNOLResizeCellFunc();
    CNOLResizeCellFunc(const CNOLResizeCellFunc& other);
    ~CNOLResizeCellFunc() override = default;

    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    // The engine size first; then the graph attributes when the view still has the head. Always true.
    bool apply() override;

    void setHeadId(int headId) { m_headId = headId; }
    int getHeadId() const { return m_headId; }
    void setSizes(int width, int height, int oldWidth, int oldHeight, bool column);
    void update(int width, int height, bool column);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getOldWidth() const { return m_oldWidth; }
    int getOldHeight() const { return m_oldHeight; }
    bool isColumn() const { return m_column; }

private:
    int m_oldWidth = 0;
    int m_oldHeight = 0;
    int m_headId = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_column = false;
};

// Builds the step that undoes a recorded resize: a copy with the head's size as it is before the resize runs. A
// head stored without a width (-1) goes back to 25 by 25.
class NOL_ENGINE_API CNOLCreateUndoFunc : public NOLHISTORY::CNOLFunctionCreator {
public:
    // The integer is kept for the callers that pass one; nothing reads it.
    explicit CNOLCreateUndoFunc(int unused) : m_unused(unused) {}
    using NOLHISTORY::CNOLFunctionCreator::acceptFunction;
    void acceptFunction(CNOLResizeCellFunc* function) override;

private:
    [[maybe_unused]] int m_unused;
};

// Builds the step that repeats a recorded resize: a copy with the function's own sizes.
class NOL_ENGINE_API CNOLCreateRedoFunc : public NOLHISTORY::CNOLFunctionCreator {
public:
    // The integer is kept for the callers that pass one; nothing reads it.
    explicit CNOLCreateRedoFunc(int unused) : m_unused(unused) {}
    using NOLHISTORY::CNOLFunctionCreator::acceptFunction;
    void acceptFunction(CNOLResizeCellFunc* function) override;

private:
    [[maybe_unused]] int m_unused;
};

} // namespace NOL::GRIDCTRL
