#pragma once

// Shared ownership in the kit's style: an object starts with one reference held by its
// creator; whoever keeps a pointer calls remember(), and forget() on the last reference deletes it.
class CReferenceCounter {
public:
  CReferenceCounter() = default;
  virtual ~CReferenceCounter() = default;
  CReferenceCounter(const CReferenceCounter&) = delete;
  CReferenceCounter& operator=(const CReferenceCounter&) = delete;

  virtual void remember() { ++nbReference; }
  virtual void forget() {
    if (--nbReference == 0) delete this;
  }
  long getNbReference() const { return nbReference; }

private:
  long nbReference = 1;
};
