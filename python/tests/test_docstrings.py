"""The examples in the docstrings run as written."""
import doctest

import pondera


def documented():
    """Every public docstring: the package's, and its classes', functions' and members'."""
    yield "pondera", pondera.__doc__
    for name in pondera.__all__:
        value = getattr(pondera, name)
        if isinstance(value, type):
            yield name, value.__doc__
            for member in vars(value):
                if not member.startswith("_"):
                    yield f"{name}.{member}", getattr(getattr(value, member), "__doc__", None)
        elif callable(value):
            yield name, value.__doc__


def test_the_examples_run_as_written():
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    examples = 0
    for name, doc in documented():
        test = parser.get_doctest(doc or "", {"pondera": pondera}, name, None, 0)
        examples += len(test.examples)
        runner.run(test)
    failed, _ = runner.summarize(verbose=False)
    assert failed == 0
    assert examples >= 10  # the examples are found at all
