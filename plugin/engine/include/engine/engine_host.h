#pragma once
// What the engine asks of the effect that owns it. resume() calls these in its fixed order; the block
// calls read sampleRate() once per block.

namespace lindrel {

class EngineHost {
 public:
  virtual double sampleRate() = 0;               // the stored host rate S, as the host set it
  virtual int outputLatency() = 0;               // the host's output latency in samples
  virtual int blockSize() = 0;                   // the host's block size
  virtual bool reportsConnectionChanges() = 0;   // the host can report connection changes
  virtual bool inputConnected(int index) = 0;
  virtual void setInitialDelay(int samples) = 0;
  // Applies parameter index again from the current program (the effect's own setParameter).
  virtual void reapplyParameter(int index) = 0;

 protected:
  ~EngineHost() = default;
};

}  // namespace lindrel
