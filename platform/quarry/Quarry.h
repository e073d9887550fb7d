#pragma once

// The design database: everything a client includes.

#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryErrors.h"
#include "platform/quarry/QuarryEvents.h"
#include "platform/quarry/QuarryFaults.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"
