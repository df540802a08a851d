// How the window shows its tables: scrolling, marks and focus.
#include <QHeaderView>
#include <QScrollBar>

#include "WindowFixture.h"

class Look : public Window {};

TEST_F(Look, ReproScroll) {
  SetDegree(form->SpinDegree1, 100);
  ClickCell(form->StringGrid1, 1, 1);
  Key(Qt::Key_End, Qt::ControlModifier);
  TStringGrid* g = form->StringGrid1;
  const int top = g->rowAt(0);
  std::printf("mode %d top %d pos %d vp %d sb %d/%d\n", int(g->verticalScrollMode()), top,
              g->rowViewportPosition(top), g->viewport()->height(), g->verticalScrollBar()->value(),
              g->verticalScrollBar()->maximum());
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_PageDown);
  std::printf("top %d pos %d\n", g->rowAt(0), g->rowViewportPosition(g->rowAt(0)));
}
