// Fixture of the technology suites: a temporary home and settings store, and the documents allocated fresh.
#pragma once

#include "krv_test.h"

#include "d_regini.h"
#include "dt_root.h"

#include <memory>

class TechTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        if (!RegIni) {
            ownRegIni_ = std::make_unique<TRegIni>();
            RegIni = ownRegIni_.get();
        }
    }
    void TearDown() override
    {
        FreeTechDocs();
        if (ownRegIni_) {
            RegIni = nullptr;
            ownRegIni_.reset();
        }
        KrvTest::TearDown();
    }

private:
    std::unique_ptr<TRegIni> ownRegIni_;
};
