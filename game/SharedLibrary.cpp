// The shared library a phone host loads: the whole game archive, with its native entry points.
