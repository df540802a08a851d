// The calculate command with both polynomials at the largest degree the
// window takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <random>

#include "Forms.h"
#include "Main.h"
#include "SysUtils.h"

namespace {

void FillTable(TCSpinEdit* degree, TStringGrid* grid, std::mt19937_64& rng) {
  degree->SetValue(100);
  std::uniform_real_distribution<double> coefficient(-10.0, 10.0);
  for (int row = 1; row < grid->RowCount(); ++row) {
    grid->Cells(1, row) = FloatToStr(coefficient(rng));
  }
}

void Button1ClickAtDegree100(benchmark::State& state) {
  TForm1 form;
  std::mt19937_64 rng(100);
  FillTable(form.SpinDegree1, form.StringGrid1, rng);
  FillTable(form.SpinDegree2, form.StringGrid2, rng);
  for (auto _ : state) {
    form.Button1Click(form.Button1);
    benchmark::DoNotOptimize(form.StringGrid3->RowCount());
  }
  state.counters["result degree"] = form.SpinDegree3->Value();
}
BENCHMARK(Button1ClickAtDegree100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
