assert(1)
assert(-0.6)
