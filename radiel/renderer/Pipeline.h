// Chains of full-screen passes over the render targets: a pass reads some
// targets as textures, runs one program (or a plain copy) over a
// screen-filling quad and writes one target.
#pragma once

#include "radiel/RefCount.h"
#include "radiel/renderer/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace radiel {

class RenderStage : public qvl::SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    virtual int GetStageCount() const = 0;
    virtual RenderStage* GetStage(int index) = 0;
};

class ShaderPass;

class Pipeline : public RenderStage {
public:
    void AddStage(RenderStage* stage) { stages_.emplace_back(stage); }
    int GetStageCount() const override { return int(stages_.size()); }
    // Null for an index outside the list.
    RenderStage* GetStage(int index) override
    {
        return index >= 0 && size_t(index) < stages_.size() ? stages_[size_t(index)].get() : nullptr;
    }

private:
    std::vector<qvl::SmartPtr<RenderStage>> stages_;
};

class ShaderPass : public RenderStage {
public:
    enum Flags { kScaledSource = 1, kAccumulate = 2 };

    int GetStageCount() const override { return 1; }
    RenderStage* GetStage(int index) override { return index == 0 ? this : nullptr; }

    void AddUniform(const char* name, double value) { uniforms.emplace_back(name, "1f", &value); }

    std::vector<UniformValue> uniforms;
    // Null: the pass copies its first input with the fixed-function stage.
    std::shared_ptr<CShaderProgram> program;
    int outputTarget = -1;
    // Target index -> sampler name; each target is bound to the texture
    // unit of its own number.
    std::map<int, std::string> inputs;
    int flags = 0;
};

}  // namespace radiel
