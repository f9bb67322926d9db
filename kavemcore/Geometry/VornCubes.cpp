/*
 * Searches a box for a maximum by rounds of splitting. search holds the current cubes in one list;
 * each round the splitter turns them into children that point back to their parents, the evaluator
 * values the children, the selector moves the best into a new list, and the narrower resizes those
 * by their parents before the new list replaces the old. Evaluations belong to the evaluator while
 * cubes carry bare pointers to them, so one evaluation may serve several cubes. Parent pointers
 * lead into the previous list's block, which has to live until the narrower has cleared them.
 */
#include "Geometry/VornCubes.h"

#include "Geometry/numeric/streams/TextStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VornCubes {

// ---- Point --------------------------------------------------------------------------------

Point::Point(int dimension)
{
    setDimension(dimension);
}

Point::Point(const Point& other) : dimension_(other.dimension_)
{
    if (dimension_ > 0) {
        values_ = new double[dimension_];
        std::copy(other.values_, other.values_ + dimension_, values_);
    }
}

Point& Point::operator=(const Point& other)
{
    if (dimension_ != other.dimension_)
        throw DifDim();
    std::copy(other.values_, other.values_ + dimension_, values_);
    return *this;
}

Point::~Point()
{
    delete[] values_;
}

void Point::setDimension(int dimension)
{
    if (dimension <= 0)
        throw BadDim();
    double* values = new double[dimension]();
    delete[] values_;
    values_ = values;
    dimension_ = dimension;
}

double& Point::operator[](int i)
{
    if (i < 0 || i >= dimension_)
        throw OutOfRange();
    return values_[i];
}

double Point::operator[](int i) const
{
    if (i < 0 || i >= dimension_)
        throw OutOfRange();
    return values_[i];
}

void Point::swap(Point& other)
{
    std::swap(dimension_, other.dimension_);
    std::swap(values_, other.values_);
}

// ---- Cube and lists -----------------------------------------------------------------------

bool Cube::contains(const Point& point) const
{
    if (point.dimension() != centre.dimension())
        throw Point::DifDim();
    // The test is strict and written negated, so a point on a face or with a NaN coordinate counts
    // as outside. With centre 0.5 and half size 0.25 the point 0.75 is not contained.
    for (int i = 0; i < point.dimension(); ++i)
        if (!(std::fabs(point[i] - centre[i]) < halfSize[i]))
            return false;
    return true;
}

void Cube::swap(Cube& other)
{
    centre.swap(other.centre);
    halfSize.swap(other.halfSize);
    std::swap(mark, other.mark);
    std::swap(evaluation, other.evaluation);
    std::swap(parent, other.parent);
}

CubeList::~CubeList()
{
    resize(0);
}

void CubeList::resize(int n)
{
    // The old block is freed first, so parent pointers into it end here. The members are reset
    // before allocating, so a throw leaves an empty list.
    if (cubes_)
        allocator_->free(cubes_);
    cubes_ = nullptr;
    count_ = 0;
    if (n > 0) {
        cubes_ = allocator_->allocate(n);
        count_ = n;
    }
}

void CubeList::swap(CubeList& other)
{
    std::swap(count_, other.count_);
    std::swap(cubes_, other.cubes_);
    // The allocator travels with its block, so each block goes back to the one that made it.
    std::swap(allocator_, other.allocator_);
}

CubeAllocator::CubeAllocator(int dimension) : dimension_(dimension)
{
    if (dimension <= 0)
        throw Point::BadDim();
}

Cube* CubeAllocator::allocate(int n)
{
    Cube* cubes = new Cube[n];
    for (int i = 0; i < n; ++i) {
        cubes[i].centre.setDimension(dimension_);
        cubes[i].halfSize.setDimension(dimension_);
    }
    return cubes;
}

void CubeAllocator::free(Cube* cubes)
{
    delete[] cubes;
}

// ---- Strategies ---------------------------------------------------------------------------

void Initializer::make(CubeList& list)
{
    list.resize(1);
    list[0].centre = centre_;
    list[0].halfSize = halfSize_;
}

bool StopRule::check(int iteration, const CubeList& list)
{
    if (stop_)
        return true;
    if (maxIterations_ >= 1 && iteration >= maxIterations_)
        return true;
    for (int i = 0; i < list.count(); ++i) {
        const Point& h = list[i].halfSize;
        if (h.dimension() == 1) {
            if (!(2 * h[0] <= tolerance_))
                return false;
        } else {
            double sum = 0;
            for (int k = 0; k < h.dimension(); ++k)
                sum += h[k] * h[k];
            // Compares squared diagonals: half sizes 0.3 and 0.4 give 4 * 0.25 = 1, which a
            // tolerance of 1 just admits. An empty list falls through to true.
            if (!(4 * sum <= tolerance_ * tolerance_))
                return false;
        }
    }
    return true;
}

void Splitter::split(int iteration, CubeList& in, CubeList& out)
{
    const int parts = std::max(1, iteration == 1 ? firstParts_ : laterParts_);
    const auto splits = [this](const Cube& cube) { return cube.halfSize[0] >= minHalfWidth_; };
    int total = 0;
    for (int i = 0; i < in.count(); ++i)
        total += splits(in[i]) ? parts : 1;
    out.resize(total);
    int k = 0;
    for (int i = in.count() - 1; i >= 0; --i) {
        Cube& cube = in[i];
        if (!splits(cube)) {
            // The swap moves the whole cube. In search it has no parent by now, so the next
            // evaluate values it afresh at its centre.
            out[k++].swap(cube);
            continue;
        }
        const double c = cube.centre[0];
        const double h = cube.halfSize[0];
        const double f = h / parts;
        for (int j = 0; j < parts; ++j) {
            Cube& child = out[k++];
            child.centre = cube.centre;
            child.halfSize = cube.halfSize;
            // The children tile the parent: centre 0 and half-width 3 in three parts give f = 1
            // and centres -2, 0 and 2. The other coordinates keep the parent's extent.
            child.centre[0] = c - h + (2 * j + 1) * f;
            child.halfSize[0] = f;
            child.parent = &cube;
        }
    }
}

void Objective::computeAll(int n, Evaluation** evaluations)
{
    for (int i = n - 1; i >= 0; --i)
        compute(*evaluations[i]);
}

void Evaluator::evaluate(CubeList& list)
{
    std::vector<Evaluation*> fresh;
    for (int i = list.count() - 1; i >= 0; --i) {
        Cube& cube = list[i];
        cube.mark = 1;
        cube.evaluation = nullptr;
        // Containment is strict: for a parent of 0 +- 3 evaluated at 0, the middle one of three
        // children shares the value, while neither of two halves does and both are computed.
        if (cube.parent && cube.parent->evaluation && cube.contains(cube.parent->evaluation->point())) {
            cube.evaluation = cube.parent->evaluation;
            continue;
        }
        // Room is made before create, so the push_back after it cannot throw and lose the new
        // evaluation.
        made_.reserve(made_.size() + 1);
        Evaluation* evaluation = objective_->create(cube.centre);
        made_.push_back(evaluation);
        fresh.push_back(evaluation);
        cube.evaluation = evaluation;
    }
    // fresh runs from the last cube to the first and the default computeAll walks it backwards, so
    // the values are then computed in list order.
    if (!fresh.empty())
        objective_->computeAll(static_cast<int>(fresh.size()), fresh.data());
}

void Evaluator::forget(CubeList& list)
{
    // Just the pointers are cleared, because a shared evaluation may still be in use by a cube of
    // another list.
    for (int i = 0; i < list.count(); ++i) {
        list[i].mark = 0;
        list[i].evaluation = nullptr;
    }
}

Evaluator::~Evaluator()
{
    for (Evaluation* evaluation : made_)
        objective_->release(evaluation);
}

namespace {

const SelectionModel* gDefaultModel = nullptr;

double Value(const Cube& cube)
{
    return cube.evaluation ? cube.evaluation->value() : 0;
}

double FirstCoordinate(const Cube& cube)
{
    return cube.evaluation ? cube.evaluation->point()[0] : cube.centre[0];
}

}  // namespace

void SetDefaultSelectionModel(const SelectionModel* model)
{
    gDefaultModel = model;
}

const SelectionModel* DefaultSelectionModel()
{
    return gDefaultModel;
}

// The default model is read once, here; a later SetDefaultSelectionModel does not reach selectors
// already made.
Selector::Selector(int keep, double ratio, const SelectionModel* model)
    : keep_(keep), ratio_(ratio), model_(model ? model : DefaultSelectionModel())
{
}

double Selector::factor(const Cube& selected, const Point& point) const
{
    return model_ ? model_->factor(selected, point) : 1.0;
}

double Selector::groupFactor(const EvaluationGroup& group, const Point& point) const
{
    return model_ ? model_->groupFactor(group, point) : 1.0;
}

void Selector::select(CubeList& in, CubeList& out)
{
    const int n = in.count();
    int k = keep_;
    if (k < 1 || k >= n)
        k = n;
    std::vector<int> candidates(n);
    for (int i = 0; i < n; ++i)
        candidates[i] = i;
    std::vector<int> selected;
    std::vector<double> scores(n);
    while (static_cast<int>(selected.size()) < k) {
        // Scores are renewed for every pick, since the cube chosen last may have become the
        // nearest one. The first pick has factor 1 and goes by value alone.
        for (int c : candidates) {
            const Cube& cube = in[c];
            double f = 1;
            if (!selected.empty()) {
                const double x = FirstCoordinate(cube);
                int nearest = selected.front();
                double best = std::fabs(FirstCoordinate(in[nearest]) - x);
                for (int s : selected) {
                    const double d = std::fabs(FirstCoordinate(in[s]) - x);
                    if (d < best) {
                        best = d;
                        nearest = s;
                    }
                }
                f = cube.evaluation ? factor(in[nearest], cube.evaluation->point()) : factor(in[nearest], cube.centre);
            }
            scores[c] = Value(cube) * f;
        }
        // The first of the highest scores, in candidate order.
        std::size_t top = 0;
        for (std::size_t j = 1; j < candidates.size(); ++j)
            if (scores[candidates[j]] > scores[candidates[top]])
                top = j;
        selected.push_back(candidates[top]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(top));
    }
    if (selected.size() > 1) {
        // The cut uses plain values, not scores: ratio 0.5 and a first value of 10 drop a cube of
        // 4. The first is exempt, so it stays even with a negative value, say -2 against a limit
        // of -1.
        const double limit = ratio_ * Value(in[selected.front()]);
        std::erase_if(selected, [&](int s) { return s != selected.front() && Value(in[s]) < limit; });
    }
    out.resize(static_cast<int>(selected.size()));
    for (std::size_t j = 0; j < selected.size(); ++j)
        out[static_cast<int>(j)].swap(in[selected[j]]);
}

const EvaluationGroup* Selector::best(const EvaluationGroups& groups, const Point& point) const
{
    const EvaluationGroup* found = nullptr;
    double top = 0;
    for (int g = groups.count() - 1; g >= 0; --g) {
        const EvaluationGroup& group = groups.group(g);
        for (int i = group.count() - 1; i >= 0; --i) {
            const Evaluation& e = group.item(i);
            // The group whose evaluation lies nearest to this one.
            const EvaluationGroup* nearest = nullptr;
            // The scan includes the evaluation's own group, so the least distance is normally 0.
            // When several groups hold the same coordinate, the highest-numbered one wins, as
            // later ties do not replace it.
            double distance = 1e100;
            for (int h = groups.count() - 1; h >= 0; --h) {
                const EvaluationGroup& other = groups.group(h);
                for (int j = other.count() - 1; j >= 0; --j) {
                    const double d = std::fabs(other.item(j).point()[0] - e.point()[0]);
                    if (d < distance) {
                        distance = d;
                        nearest = &other;
                    }
                }
            }
            const double w = nearest ? groupFactor(*nearest, point) : 1.0;
            const double product = e.value() * w;
            if (product > top) {
                top = product;
                found = &group;
            }
        }
    }
    return found;
}

void Narrower::apply(CubeList& list)
{
    for (int i = list.count() - 1; i >= 0; --i) {
        Cube& cube = list[i];
        if (!cube.parent)
            continue;
        const Cube& parent = *cube.parent;
        const double hp = parent.halfSize[0];
        const double h = cube.halfSize[0];
        if (!(hp > 0) || !(h > 0)) {
            cube.parent = nullptr;
            continue;
        }
        const double x = FirstCoordinate(cube);
        const double d = std::fabs(x - parent.centre[0]) / hp;
        const double m = h / hp;
        const double t = std::min(1.0, 24 * m * m);
        // A point at the parent's centre (d = 0) halves the cube; one at its edge (d = 1) widens
        // it towards the parent's size, fully when t is 1. For hp = 3, h = 1 and d = 2/3: m = 1/3,
        // t = 1 and hn = 2/3 * 3 + 1/6, about 2.17.
        double hn = (d * (1 - t + t * hp / h) + (1 - d) / 2) * h;
        const double c = cube.centre[0];
        // Subtracting the overshoot leaves hn = c - lower_: c = -2, hn = 2.17 and lower_ = -3 give
        // 1. The centre stays, so the far side draws in equally.
        if (c - hn < lower_)
            hn -= lower_ - (c - hn);
        if (c + hn > upper_)
            hn -= (c + hn) - upper_;
        cube.halfSize[0] = hn;
        cube.parent = nullptr;
    }
}

void Reporter::report(int iterations, const CubeList& list)
{
    TEXT_STREAM& out = TerminalTextOut;
    out << endl;
    for (int i = 0; i < list.count(); ++i)
        out << "x = " << list[i].centre[0] << " y = " << Value(list[i]) << "D = " << 2 * list[i].halfSize[0] << endl;
    out << iterations << " step(s)" << endl;
}

int search(CubeAllocator& allocator, Initializer& initializer, StopRule& stopRule, Splitter& splitter,
           Evaluator& evaluator, Selector& selector, Narrower& narrower, Reporter* reporter)
{
    CubeList l(allocator);
    initializer.make(l);
    evaluator.evaluate(l);
    int i = 0;
    while (!stopRule.check(i, l)) {
        ++i;
        CubeList p(allocator);
        splitter.split(i, l, p);
        evaluator.evaluate(p);
        CubeList q(allocator);
        selector.select(p, q);
        narrower.apply(q);
        l.swap(q);
        // After the swap q holds the previous cubes. l keeps its evaluations, which the next
        // round's children look up through their parents.
        evaluator.forget(p);
        evaluator.forget(q);
    }
    // The report reads the values, so it has to come before forget, after which each y would show
    // 0.
    if (reporter)
        reporter->report(i, l);
    evaluator.forget(l);
    return i;
}

}  // namespace VornCubes
