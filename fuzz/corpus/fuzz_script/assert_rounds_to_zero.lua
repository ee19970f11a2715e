assert(0.4)
