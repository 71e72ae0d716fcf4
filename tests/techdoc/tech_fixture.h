// Fixture of the technology suites: a temporary home and settings store, and the documents allocated fresh.
#pragma once

#include "krv_test.h"

#include "d_regini.h"
#include "dt_root.h"

#include <memory>

class TechTest : public KrvTest
{
protected:
    void TearDown() override
    {
        FreeTechDocs();
        KrvTest::TearDown();
    }
};
