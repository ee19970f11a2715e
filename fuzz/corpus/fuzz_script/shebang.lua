#!/usr/bin/env game
print('after the first line')
