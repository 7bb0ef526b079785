#pragma once
// A log context for benchmarks: the modules over the program folder's read-only band plan,
// no log open yet. Header-only; the benchmark sets up its data folder first.
#include "app/LogContext.h"

#include <QtGlobal>

#include <memory>

inline std::unique_ptr<TLogContext> BenchLogContext() {
  auto context = std::make_unique<TLogContext>();
  TLogContextSettings s;
  s.readOnlyPlan = true;
  if (!context->Create(s)) qFatal("no band plan in the program folder");
  return context;
}
