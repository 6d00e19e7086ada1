format=PG1
name=Two stacked
style=free
size=200,300
element=Photo Rect 0 0 200 150
element=Photo Rect 0 150 200 150
