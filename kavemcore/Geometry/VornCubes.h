#pragma once
// A maximum search over a box by splitting boxes ("cubes"): the function is
// evaluated once per new cube, the most promising cubes are kept and
// narrowed around their best points, until a stop rule holds. Every step is
// a strategy object; the caller assembles a search and supplies the
// function. Points have any dimension; the splitter and the narrower here
// act on the first coordinate, so the searches built from them are
// one-dimensional.
//
// Strategies are made with new and given back with release(); the search
// owns none of them. Index and dimension errors throw the Point::Error
// classes; nothing here catches them.

#include <vector>

namespace VornCubes {

class Point {
public:
    struct Error {};
    struct DifDim : Error {};      // dimensions differ
    struct OutOfRange : Error {};  // index outside 0 .. dimension - 1
    struct BadDim : Error {};      // dimension of 0 or less

    // BadDim for dimension <= 0. Every coordinate 0.
    explicit Point(int dimension);
    Point(const Point& other);
    // DifDim unless both have the same dimension.
    Point& operator=(const Point& other);
    ~Point();

    int dimension() const { return dimension_; }
    // BadDim for dimension <= 0; the coordinates become 0.
    void setDimension(int dimension);
    double& operator[](int i);
    double operator[](int i) const;
    void swap(Point& other);

private:
    friend class Cube;
    Point() = default;  // for cubes before their allocator sizes them

    int dimension_ = 0;
    double* values_ = nullptr;
};

// The function's value at one point.
class Evaluation {
public:
    explicit Evaluation(const Point& point) : point_(point) {}
    virtual const Point& point() const { return point_; }
    virtual double value() const { return value_; }
    virtual void setValue(double value) { value_ = value; }
    virtual ~Evaluation() = default;

private:
    Point point_;
    double value_ = 0;
};

class Cube {
public:
    Cube() = default;
    Cube(const Cube&) = delete;
    Cube& operator=(const Cube&) = delete;

    // Every |p_i - centre_i| < halfSize_i; DifDim for another dimension.
    bool contains(const Point& point) const;
    void swap(Cube& other);

    Point centre;
    Point halfSize;
    int mark = 0;                       // set when evaluated
    Evaluation* evaluation = nullptr;   // not owned: the evaluator's
    Cube* parent = nullptr;             // set by the splitter, cleared by the narrower
};

class CubeAllocator;

class CubeList {
public:
    explicit CubeList(CubeAllocator& allocator) : allocator_(&allocator) {}
    CubeList(const CubeList&) = delete;
    CubeList& operator=(const CubeList&) = delete;
    ~CubeList();

    // Frees the cubes and allocates n new ones (none for n <= 0).
    void resize(int n);
    void clear() { resize(0); }
    void swap(CubeList& other);
    int count() const { return count_; }
    Cube& operator[](int i) { return cubes_[i]; }
    const Cube& operator[](int i) const { return cubes_[i]; }

private:
    int count_ = 0;
    Cube* cubes_ = nullptr;
    CubeAllocator* allocator_;
};

// Makes cubes whose two points have the allocator's dimension.
class CubeAllocator {
public:
    explicit CubeAllocator(int dimension);  // BadDim for dimension <= 0
    virtual void release() { delete this; }
    virtual Cube* allocate(int n);
    virtual void free(Cube* cubes);
    virtual ~CubeAllocator() = default;
    int dimension() const { return dimension_; }

private:
    int dimension_;
};

// Gives the first list one cube.
class Initializer {
public:
    Initializer(const Point& centre, const Point& halfSize) : centre_(centre), halfSize_(halfSize) {}
    virtual void release() { delete this; }
    virtual void make(CubeList& list);
    virtual ~Initializer() = default;

private:
    Point centre_;
    Point halfSize_;
};

class StopRule {
public:
    // maxIterations below 1: no limit on the rounds.
    StopRule(int maxIterations, double tolerance) : maxIterations_(maxIterations), tolerance_(tolerance) {}
    virtual void release() { delete this; }
    // True when a stop was requested, the round limit is reached, or every
    // cube is within the tolerance (its width, or its diagonal for more
    // than one dimension).
    virtual bool check(int iteration, const CubeList& list);
    // Takes effect at the next check.
    virtual void requestStop() { stop_ = true; }
    virtual ~StopRule() = default;

private:
    int maxIterations_;
    double tolerance_;
    bool stop_ = false;
};

class Splitter {
public:
    Splitter(int firstParts, int laterParts, double minWidth)
        : firstParts_(firstParts), laterParts_(laterParts), minHalfWidth_(minWidth / 2)
    {
    }
    virtual void release() { delete this; }
    // Every cube of half-width at least minWidth / 2 becomes firstParts
    // (round 1) or laterParts children along the first coordinate, others
    // move on unchanged; taken from the last cube to the first.
    virtual void split(int iteration, CubeList& in, CubeList& out);
    virtual ~Splitter() = default;

private:
    int firstParts_;
    int laterParts_;
    double minHalfWidth_;
};

// The caller's function.
class Objective {
public:
    // A new evaluation at the point, value 0.
    virtual Evaluation* create(const Point& point) { return new Evaluation(point); }
    virtual void release(Evaluation* evaluation) { delete evaluation; }
    // Sets the evaluation's value.
    virtual void compute(Evaluation& evaluation) = 0;
    // compute on each, from the last to the first.
    virtual void computeAll(int n, Evaluation** evaluations);
    virtual ~Objective() = default;
};

class Evaluator {
public:
    explicit Evaluator(Objective& objective) : objective_(&objective) {}
    virtual void release() { delete this; }
    // Each cube from the last: one holding its parent's evaluation point
    // shares the parent's evaluation; the others get new ones, computed
    // together in one computeAll.
    virtual void evaluate(CubeList& list);
    // Clears the marks and the evaluations of the cubes (the evaluations
    // live on until the evaluator goes).
    virtual void forget(CubeList& list);
    virtual ~Evaluator();

private:
    Objective* objective_;
    std::vector<Evaluation*> made_;
};

// Evaluations in groups, as Selector::best reads them.
class EvaluationGroup {
public:
    virtual int count() const = 0;
    virtual const Evaluation& item(int i) const = 0;
    // The group's box along the first coordinate.
    virtual double centre() const = 0;
    virtual double halfWidth() const = 0;
    // The half-width of the box the group was split from.
    virtual double parentHalfWidth() const = 0;

protected:
    ~EvaluationGroup() = default;
};

class EvaluationGroups {
public:
    virtual int count() const = 0;
    virtual const EvaluationGroup& group(int i) const = 0;

protected:
    ~EvaluationGroups() = default;
};

// Weighs a candidate point against what is already selected.
class SelectionModel {
public:
    virtual double groupFactor(const EvaluationGroup& group, const Point& point) const = 0;
    // The weight of the point given the nearest selected cube.
    virtual double factor(const Cube& selected, const Point& point) const = 0;
    virtual ~SelectionModel() = default;
};

// The model a selector takes when given none; installed by the developer
// workbench at start-up. Without one every factor is 1.
void SetDefaultSelectionModel(const SelectionModel* model);
const SelectionModel* DefaultSelectionModel();

class Selector {
public:
    // A null model: the default model.
    Selector(int keep, double ratio, const SelectionModel* model);
    virtual void release() { delete this; }
    // Up to keep cubes of the input by value times the model's factor
    // towards the nearest cube chosen before, then those below ratio times
    // the first one's value dropped; the input keeps the rest.
    virtual void select(CubeList& in, CubeList& out);
    // The group holding the highest positive value times its group factor
    // for the point; null when there is none.
    virtual const EvaluationGroup* best(const EvaluationGroups& groups, const Point& point) const;
    virtual ~Selector() = default;

private:
    double factor(const Cube& selected, const Point& point) const;
    double groupFactor(const EvaluationGroup& group, const Point& point) const;

    int keep_;
    double ratio_;
    const SelectionModel* model_;
};

// Resizes each cube with a parent by where its evaluation point lies in the
// parent, kept inside [lower, upper]; the parent is then forgotten.
class Narrower {
public:
    Narrower(double lower, double upper) : lower_(lower), upper_(upper) {}
    virtual void release() { delete this; }
    virtual void apply(CubeList& list);
    virtual ~Narrower() = default;

private:
    double lower_;
    double upper_;
};

// The final cubes on the terminal text stream.
class Reporter {
public:
    virtual void release() { delete this; }
    virtual void report(int iterations, const CubeList& list);
    virtual ~Reporter() = default;
};

// Runs the search; the reporter may be null. Answers the rounds run.
int search(CubeAllocator& allocator, Initializer& initializer, StopRule& stopRule, Splitter& splitter,
           Evaluator& evaluator, Selector& selector, Narrower& narrower, Reporter* reporter);

}  // namespace VornCubes
