#pragma once

// A generated design of a chosen size held open by a host client, for the printing tests: the block TOP with `nets`
// nets N0... and `comps` instances U0... (no buses), and, on demand, the engine's data provider over it with TOP
// loaded and a view of TOP with the nets in the columns.

#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "platform/standin/GeneratedDesign.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace NOL::TEST {

class PrintDesign {
public:
    PrintDesign(int nets, int comps) {
        static std::atomic<int> counter{0};
        name = "PRINT" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        file = std::filesystem::temp_directory_path() / (name + ".qry");
        NOLBENCH::DesignShape shape;
        shape.nets = nets;
        shape.comps = comps;
        shape.buses = 0;
        if (nets > 0)
            NOLBENCH::writeGeneratedDesign(file.string(), name, "[7:0]", shape);
        else
            writeWithoutNets(comps);
        Quarry::ProjectData project;
        project.application = "test host";
        project.location = file.string();
        EXPECT_TRUE(host.OpenQRY(project).IsOk());
    }
    ~PrintDesign() {
        view.reset();
        if (data)
            data->closeProject();
        data.reset();
        host.CloseQRY();
        for (const char* suffix : {"", "-writer", "-writer-journal", "-wal", "-shm", "-journal"}) {
            std::error_code ignored;
            std::filesystem::remove(file.string() + suffix, ignored);
        }
    }
    PrintDesign(const PrintDesign&) = delete;
    PrintDesign& operator=(const PrintDesign&) = delete;

    // The provider with TOP loaded, and the view of TOP, nets in the columns.
    NOLVIEWS::CNOLGView& openView() {
        NOLDATALAYER::CNOLData::SNOLInit init;
        init.databaseName = name;
        init.clientName = "NOL";
        init.snapshotName = "main";
        data = std::make_unique<NOLDATALAYER::CNOLData>(init, nullptr, nullptr);
        const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
        EXPECT_TRUE(data->openProject());
        EXPECT_TRUE(data->openBlock("TOP", topIndex, top));
        data->Refresh(true);
        view = std::make_unique<NOLVIEWS::CNOLGView>(data.get(), &settings, top, Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        view->setViewSignals();
        return *view;
    }

    // The database index of TOP, and of its first net, read by the host client.
    Quarry::Index topRecord() {
        const Quarry::ContainerT<const Quarry::IBlock> block = topBlock();
        return block.IsEmpty() ? Quarry::Index() : record(*block);
    }
    Quarry::Index firstNetRecord() {
        Quarry::IteratorT<const Quarry::INet> nets;
        const Quarry::ContainerT<const Quarry::IBlock> block = topBlock();
        if (block.IsEmpty() || !block->GetIterNets(nets).IsOk() || nets.GetCount() == 0)
            return Quarry::Index();
        return record(*nets.GetAt(0));
    }

    // The top-level heads of an axis, in their order.
    std::vector<NOLVIEWS::CNOLGViewCell*> heads(bool columns) const {
        NOLVIEWS::CNOLGView::HeadIters range;
        if (columns)
            view->getHeadsCol(range);
        else
            view->getHeadsRow(range);
        std::vector<NOLVIEWS::CNOLGViewCell*> out;
        for (; range.current != range.last; ++range.current)
            out.push_back(*range.current);
        return out;
    }
    // Gives the top-level heads of an axis these widths (columns) or heights (rows), in order.
    void setSizes(bool columns, const std::vector<int>& sizes) {
        const std::vector<NOLVIEWS::CNOLGViewCell*> all = heads(columns);
        ASSERT_EQ(all.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            NOLVIEWS::SNOLGGraphCell graph;
            all[i]->getGraphAttr(graph);
            (columns ? graph.m_width : graph.m_height) = sizes[i];
            all[i]->setGraphAttr(graph);
        }
    }

    // TOP with instances of one definition of one pin, and no net.
    void writeWithoutNets(int comps) {
        using namespace Quarry;
        QRYPI writer;
        const ContainerT<const ISnapshot> snapshot = NOLBENCH::createDesign(writer, file.string(), name);
        MutableContainerT<ISnapshot> locked;
        MutableContainerT<IComp> definition;
        MutableContainerT<IPin> pin;
        MutableContainerT<IBlock> block;
        MutableContainerT<IConfig> config;
        ASSERT_TRUE(LockerT<ISnapshot>::Lock(snapshot, locked).IsOk());
        ASSERT_TRUE(locked->AddCompDefinition(definition, "lib", "DEF", {eCompSymbol, eCompPlaceable}).IsOk());
        ASSERT_TRUE(definition->AddPin(pin, "P", ePinBidirectional).IsOk());
        ASSERT_TRUE(locked->AddBlock(block, "TOP", true).IsOk());
        ASSERT_TRUE(locked->AddDefaultConfig(config, "TOP").IsOk());
        for (int c = 0; c < comps; ++c) {
            MutableContainerT<IComp> placed;
            ASSERT_TRUE(block->AddComp(placed, definition.AsConst(), NOLBENCH::numbered("U", c)).IsOk());
        }
        locked.Release();
        writer.CloseQRY();
    }

    template <class R>
    static Quarry::Index record(const R& r) {
        Quarry::Index index;
        r.GetIndex(index);
        return index;
    }
    Quarry::ContainerT<const Quarry::IBlock> topBlock() {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        if (!host.GetSnapshotByName(snapshot, "main").IsOk())
            return {};
        for (const auto& block : snapshot->GetIterBlocks()) {
            Quarry::String blockName;
            if (block->GetName(blockName).IsOk() && blockName.str() == "TOP")
                return block;
        }
        return {};
    }

    std::string name;
    std::filesystem::path file;
    Quarry::QRYPI host;
    MemorySettings settings;
    std::unique_ptr<NOLDATALAYER::CNOLData> data;
    Quarry::Index topIndex;
    NOLDATALAYER::CNOLObjectUID top;
    std::unique_ptr<NOLVIEWS::CNOLGView> view;
};

} // namespace NOL::TEST
