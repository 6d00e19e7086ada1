format=PG1
name=One large and three small
style=free
size=300,300
element=Photo Rect 0 0 300 200
element=Photo Rect 0 200 100 100
element=Photo Rect 100 200 100 100
element=Photo Rect 200 200 100 100
