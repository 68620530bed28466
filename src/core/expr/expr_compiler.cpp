#include "expr/expr_compiler.h"

#include <limits>
#include <vector>

#include "expr/expr_routines.h"

namespace qdm {

namespace {

constexpr int kMaxArgs = 4;
// Far longer than any formula a person writes. The tree is walked
// recursively, and its depth is bounded by the number of words, so a longer
// text is refused instead of risking the stack.
constexpr size_t kMaxWords = 4096;

struct TNode {
  TExprWord* word = nullptr;
  int args[kMaxArgs] = {-1, -1, -1, -1};  // -1: a missing argument
  int argc = 0;                           // argument slots taken
  bool tooMany = false;
  int fused = -1;  // which argument's record is merged into this one (kBoth: both)
  TEvalRoutine fusedRoutine = nullptr;
};

constexpr int kBoth = kMaxArgs;

bool IsMerged(const TNode& x, int arg) {
  return x.fused == arg || x.fused == kBoth;
}

class TTree {
 public:
  TTree(const TWordVector& words, const TSpecialWords& special, const std::string& text)
      : w_(words), sp_(special), text_(text) {
    nodes_.reserve(words.size());
  }

  int BuildAll() {
    if (w_.size() > kMaxWords) SyntaxError();
    const int root = Build(0, w_.size());
    if (root < 0) SyntaxError();
    CheckArgs(root);
    return root;
  }

  void Fold(int n, TOwnedWords& constants) {
    std::vector<char> varies(nodes_.size(), 0);
    MarkVarying(n, varies);
    FoldNode(n, varies, constants);
  }

  // Merges one argument's record into its parent's where a fused routine
  // exists, and for three arithmetic steps in a row the grandchild's too.
  // A merged step runs after the later arguments of the step it joins, so
  // those must not be able to change what it reads.
  void Fuse(int n) {
    TNode& p = nodes_[n];
    TEvalRoutine both = nullptr;
    if (p.word->IsFunction() && p.argc == 2 && nodes_[p.args[0]].argc == 2 &&
        nodes_[p.args[1]].argc == 2 && nodes_[p.args[0]].word->IsFunction() &&
        nodes_[p.args[1]].word->IsFunction() && !HasEffects(p.args[1])) {
      both = BothSidesRoutine(nodes_[p.args[0]].word->Routine(), nodes_[p.args[1]].word->Routine(),
                              p.word->Routine());
    }
    if (both != nullptr) {
      p.fused = kBoth;
      p.fusedRoutine = both;
    } else if (p.word->IsFunction() && p.argc == 2) {
      const int side = MergeableSide(p);
      if (side >= 0) {
        TNode& c = nodes_[p.args[side]];
        p.fused = side;
        p.fusedRoutine = FusedRoutine(c.word->Routine(), p.word->Routine(), side == 0);
        const int inner = c.argc == 2 ? MergeableSide(c) : -1;
        if (inner >= 0) {
          TEvalRoutine three =
              ThreeStepRoutine(nodes_[c.args[inner]].word->Routine(), c.word->Routine(),
                               p.word->Routine(), inner == 0, side == 0);
          if (three != nullptr) {
            c.fused = inner;
            p.fusedRoutine = three;
          }
        }
      }
    } else if (p.word->Routine() == &IfRoutine && p.argc == 3 && !HasEffects(p.args[1]) &&
               !HasEffects(p.args[2])) {
      const TNode& c = nodes_[p.args[0]];
      if (c.argc == 2 && c.word->IsFunction()) {
        if (TEvalRoutine r = IfCompareRoutine(c.word->Routine())) {
          p.fused = 0;
          p.fusedRoutine = r;
        }
      }
    }
    FuseOperands(n);
  }

  // The operands of node n's record: merged arguments contribute theirs.
  void FuseOperands(int n) {
    const TNode& x = nodes_[n];
    for (int i = 0; i < x.argc; ++i) {
      if (IsMerged(x, i))
        FuseOperands(x.args[i]);
      else
        Fuse(x.args[i]);
    }
  }

  // Which argument of the binary step p can be merged into it: the right one
  // first, the left one if the right cannot change what it reads; -1 if none.
  int MergeableSide(const TNode& p) const {
    const TEvalRoutine outer = p.word->Routine();
    if (MergedRoutine(p.args[1], outer, false) != nullptr) return 1;
    if (MergedRoutine(p.args[0], outer, true) != nullptr && !HasEffects(p.args[1])) return 0;
    return -1;
  }

  TChain Link(int root) {
    TChain chain;
    const TNode& r = nodes_[root];
    const bool single = IsValueLeaf(r);
    chain.count = single ? 1 : Count(root);
    chain.records = std::make_unique<TEvalRecord[]>(chain.count);
    records_ = chain.records.get();
    used_ = 0;
    if (single) {
      // A lone value word still needs one record to copy its cell.
      TEvalRecord& rec = records_[used_++];
      rec.Routine = &CopyRoutine;
      rec.Word = r.word;
      rec.Args[0] = r.word->AsPointer();
    } else {
      Emit(root);
    }
    for (size_t i = 0; i + 1 < chain.count; ++i) chain.records[i].Next = &chain.records[i + 1];
    return chain;
  }

 private:
  [[noreturn]] void SyntaxError() const {
    throw EParserException("Синтаксическая ошибка в выражении " + text_);
  }
  [[noreturn]] static void ArgumentError() {
    throw EParserException(
        "Синтаксическая ошибка: функция или оператор имеют слишком много аргументов");
  }

  int NewNode(TExprWord* word) {
    nodes_.push_back(TNode{});
    nodes_.back().word = word;
    return static_cast<int>(nodes_.size()) - 1;
  }

  void AddArg(int node, int child) {
    TNode& x = nodes_[node];
    if (x.argc == kMaxArgs)
      x.tooMany = true;
    else
      x.args[x.argc++] = child;
  }

  // The bracket closing the one at `open`, within [open, e).
  size_t Match(size_t open, size_t e) const {
    int depth = 0;
    for (size_t k = open; k < e; ++k) {
      if (w_[k] == sp_.leftBracket) ++depth;
      if (w_[k] == sp_.rightBracket && --depth == 0) return k;
    }
    SyntaxError();
  }

  // The next operator at depth 0 in [from, e) binding as loosely as `prec`
  // or looser; e when there is none.
  size_t NextOperator(size_t from, size_t e, int prec) const {
    int depth = 0;
    for (size_t k = from; k < e; ++k) {
      const TExprWord* x = w_[k];
      if (x == sp_.leftBracket) {
        ++depth;
      } else if (x == sp_.rightBracket) {
        if (--depth < 0) SyntaxError();
      } else if (depth == 0 && x->IsOperator() && x->Precedence() >= prec) {
        return k;
      }
    }
    return e;
  }

  int Operand(size_t b, size_t e) { return b < e ? Build(b, e) : -1; }

  int Build(size_t b, size_t e) {
    if (b >= e) return -1;
    while (w_[b] == sp_.leftBracket && w_[e - 1] == sp_.rightBracket && Match(b, e) == e - 1) {
      ++b;
      --e;
      if (b >= e) return -1;
    }
    if (e - b == 1) {
      TExprWord* x = w_[b];
      if (x == sp_.leftBracket || x == sp_.rightBracket || x == sp_.separator) SyntaxError();
      return NewNode(x);
    }

    size_t p = e;
    int depth = 0;
    for (size_t k = b; k < e && p == e; ++k) {
      if (w_[k] == sp_.leftBracket) {
        ++depth;
      } else if (w_[k] == sp_.rightBracket) {
        if (--depth < 0) SyntaxError();
      } else if (depth == 0 && w_[k]->IsFunction()) {
        p = k;
      }
    }
    if (p == e) SyntaxError();

    int tree;
    size_t q;
    if (!w_[p]->IsOperator()) {
      if (p != b) SyntaxError();  // a function standing behind an operand
      tree = NewNode(w_[p]);
      q = p + 1;
      if (q < e && w_[q] == sp_.leftBracket) {
        const size_t close = Match(q, e);
        size_t partStart = q + 1;
        int d = 0;
        for (size_t k = q + 1; k <= close; ++k) {
          if (k == close || (d == 0 && w_[k] == sp_.separator)) {
            AddArg(tree, Operand(partStart, k));
            partStart = k + 1;
          } else if (w_[k] == sp_.leftBracket) {
            ++d;
          } else if (w_[k] == sp_.rightBracket) {
            --d;
          }
        }
        q = close + 1;
      }
    } else {
      const int left = Operand(b, p);
      tree = NewNode(w_[p]);
      if (left >= 0) AddArg(tree, left);
      q = NextOperator(p + 1, e, w_[p]->Precedence());
      const int right = Operand(p + 1, q);
      if (right >= 0) AddArg(tree, right);
    }
    while (q < e) {
      if (!w_[q]->IsOperator()) SyntaxError();
      const size_t op = q;
      const int node = NewNode(w_[op]);
      AddArg(node, tree);
      q = NextOperator(op + 1, e, w_[op]->Precedence());
      const int right = Operand(op + 1, q);
      if (right >= 0) AddArg(node, right);
      tree = node;
    }
    return tree;
  }

  static bool IsVariable(const TExprWord* w) {
    return dynamic_cast<const TDoubleVariable*>(w) != nullptr ||
           dynamic_cast<const TGeneratedVariable*>(w) != nullptr;
  }

  void CheckArgs(int n) {
    TNode& x = nodes_[n];
    if (x.tooMany || x.argc != x.word->ArgCount()) ArgumentError();
    for (int i = 0; i < x.argc; ++i) {
      if (x.args[i] < 0) ArgumentError();
      CheckArgs(x.args[i]);
    }
    // The integer power stands for "^" before a whole-number literal; when
    // the literal is only the start of the operand ("2^3%") the operand is
    // not that number, and the real power applies.
    if (x.word == sp_.intPower) {
      const TNode& exponent = nodes_[x.args[1]];
      const auto* literal = dynamic_cast<const TDoubleConstant*>(exponent.word);
      if (exponent.argc != 0 || literal == nullptr || !literal->fromNumberText) x.word = sp_.power;
    }
    // Only a variable has a cell that may be written; storing into a constant
    // (even "pi") would change it for every other expression.
    if (x.word == sp_.assign) {
      const TNode& target = nodes_[x.args[0]];
      if (target.argc != 0 || !IsVariable(target.word)) SyntaxError();
    }
  }

  static bool IsValueLeaf(const TNode& x) { return x.argc == 0 && x.word->IsValueWord(); }

  bool MarkVarying(int n, std::vector<char>& varies) const {
    const TNode& x = nodes_[n];
    bool v = x.word->CanVary();
    for (int i = 0; i < x.argc; ++i) v = MarkVarying(x.args[i], varies) || v;
    varies[n] = v;
    return v;
  }

  double EvaluateNode(int n) const {
    const TNode& x = nodes_[n];
    if (IsValueLeaf(x)) return *x.word->AsPointer();
    // Each computed argument sits behind a NaN, as a record's result does.
    double cells[kMaxArgs][2];
    TEvalRecord rec;
    for (int i = 0; i < x.argc; ++i) {
      const TNode& c = nodes_[x.args[i]];
      if (IsValueLeaf(c)) {
        rec.Args[i] = c.word->AsPointer();
      } else {
        cells[i][0] = std::numeric_limits<double>::quiet_NaN();
        cells[i][1] = EvaluateNode(x.args[i]);
        rec.Args[i] = &cells[i][1];
      }
    }
    rec.Word = x.word;
    rec.UserData = x.word->UserData();
    x.word->Routine()(rec);
    return rec.Result;
  }

  void FoldNode(int n, const std::vector<char>& varies, TOwnedWords& constants) {
    TNode& x = nodes_[n];
    if (x.argc == 0) return;
    if (varies[n]) {
      for (int i = 0; i < x.argc; ++i) FoldNode(x.args[i], varies, constants);
      return;
    }
    const double v = EvaluateNode(n);
    if (x.word->ResultType() == kLogicalResult)
      constants.push_back(std::make_unique<TBooleanConstant>("", v));
    else
      constants.push_back(std::make_unique<TDoubleConstant>("", v));
    x.word = constants.back().get();
    x.argc = 0;
  }

  TEvalRoutine MergedRoutine(int child, TEvalRoutine outer, bool innerIsLeft) const {
    const TNode& c = nodes_[child];
    const bool mergeable =
        (c.argc == 2 && c.word->IsFunction()) || (c.argc == 1 && c.word == sp_.negate);
    return mergeable ? FusedRoutine(c.word->Routine(), outer, innerIsLeft) : nullptr;
  }

  bool HasEffects(int n) const {
    const TNode& x = nodes_[n];
    if (x.word->HasSideEffects()) return true;
    for (int i = 0; i < x.argc; ++i)
      if (HasEffects(x.args[i])) return true;
    return false;
  }

  size_t Count(int n) const { return IsValueLeaf(nodes_[n]) ? 0 : 1 + OperandRecords(n); }

  size_t OperandRecords(int n) const {
    const TNode& x = nodes_[n];
    size_t count = 0;
    for (int i = 0; i < x.argc; ++i)
      count += IsMerged(x, i) ? OperandRecords(x.args[i]) : Count(x.args[i]);
    return count;
  }

  // Emits what the operands of node n's record need, in the original order
  // of evaluation, and lays the operands out: a merged argument's operands
  // where that argument stood if both are merged, else the merged one's
  // first and then the step's other operands. Returns how many were laid out.
  int EmitOperands(int n, const double** slots) {
    const TNode& x = nodes_[n];
    const double* others[kMaxArgs];
    int count = 0, otherCount = 0;
    for (int i = 0; i < x.argc; ++i) {
      if (IsMerged(x, i))
        count += EmitOperands(x.args[i], slots + count);
      else if (x.fused >= 0)
        others[otherCount++] = Emit(x.args[i]);
      else
        slots[count++] = Emit(x.args[i]);
    }
    for (int i = 0; i < otherCount; ++i) slots[count++] = others[i];
    return count;
  }

  const double* Emit(int n) {
    const TNode& x = nodes_[n];
    if (IsValueLeaf(x)) return x.word->AsPointer();
    const double* args[kMaxArgs] = {nullptr, nullptr, nullptr, nullptr};
    EmitOperands(n, args);
    TEvalRoutine routine = x.word->Routine();
    if (x.fused >= 0)
      routine = x.fusedRoutine;
    else if (x.word == sp_.intPower)
      routine = IntPowerRoutineFor(*args[1]);  // a literal exponent
    TEvalRecord& rec = records_[used_++];
    rec.Routine = routine;
    rec.Word = x.word;
    rec.UserData = x.word->UserData();
    for (int i = 0; i < kMaxArgs; ++i) rec.Args[i] = args[i];
    return &rec.Result;
  }

  const TWordVector& w_;
  const TSpecialWords& sp_;
  const std::string& text_;
  std::vector<TNode> nodes_;
  TEvalRecord* records_ = nullptr;
  size_t used_ = 0;
};

}  // namespace

TChain CompileWords(const TWordVector& words, const TSpecialWords& special, const std::string& text,
                    TOwnedWords& constants) {
  TTree tree(words, special, text);
  const int root = tree.BuildAll();
  tree.Fold(root, constants);
  tree.Fuse(root);
  return tree.Link(root);
}

void CheckTree(const TWordVector& words, const TSpecialWords& special, const std::string& text) {
  TTree tree(words, special, text);
  tree.BuildAll();
}

}  // namespace qdm
